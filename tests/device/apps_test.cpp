// Apps on a device through iossim, as simctl's clients use them: bundles read from their
// Info.plist (XML or binary) and refused in every way a bundle can be wrong, install, reinstall,
// uninstall, listapps, appinfo, get_app_container; the small state a device keeps (pasteboard,
// location, privacy, media); the commands refused here.
//
// Each test has a set of its own (IOSSIM_HOME in a scratch folder) and devices created and
// booted in it (to the home screen: no app runs unless a test launches one).
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "iossim_session.h"

namespace device_test {
namespace {

using test_support::IossimSession;
using test_support::readFile;
using test_support::Result;
using test_support::ScratchFolder;
using Args = std::vector<std::string>;
namespace fs = std::filesystem;

void write(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// What a bundle's Info.plist says, as a plist dictionary of strings (and other values where a
// test puts them).
using Keys = std::map<std::string, nlohmann::json>;

Keys helloKeys(const std::string& id = "org.example.app", const std::string& version = "1") {
  return {{"CFBundleIdentifier", id},         {"CFBundleExecutable", "app"},
          {"CFBundleName", "app"},            {"CFBundleDisplayName", "An App"},
          {"CFBundleVersion", version},       {"CFBundleShortVersionString", "1.0"},
          {"CFBundlePackageType", "APPL"}};
}

plist_t toPlist(const nlohmann::json& value) {
  if (value.is_string()) return plist_new_string(value.get<std::string>().c_str());
  if (value.is_number_unsigned()) return plist_new_uint(value.get<uint64_t>());
  if (value.is_boolean()) return plist_new_bool(value.get<bool>());
  if (value.is_array()) {
    plist_t array = plist_new_array();
    for (const auto& item : value) plist_array_append_item(array, toPlist(item));
    return array;
  }
  plist_t dict = plist_new_dict();
  for (const auto& [key, item] : value.items()) plist_dict_set_item(dict, key.c_str(), toPlist(item));
  return dict;
}

// The Info.plist of `keys`, as libplist writes it: XML or binary.
std::string plistBytes(const Keys& keys, bool binary) {
  nlohmann::json dict = nlohmann::json::object();
  for (const auto& [key, value] : keys) dict[key] = value;
  plist_t root = toPlist(dict);
  char* bytes = nullptr;
  uint32_t length = 0;
  binary ? plist_to_bin(root, &bytes, &length) : plist_to_xml(root, &bytes, &length);
  std::string out(bytes, length);
  binary ? plist_to_bin_free(bytes) : plist_to_xml_free(bytes);
  plist_free(root);
  return out;
}

// A binary plist made by hand, for the shapes libplist would not write: `objects` are each
// object's bytes (a marker, then 1-byte references), object 0 the top one.
std::string handMadeBinaryPlist(const std::vector<std::string>& objects) {
  std::string bytes = "bplist00", offsets;
  for (const std::string& object : objects) {
    const uint32_t at = static_cast<uint32_t>(bytes.size());
    for (int shift : {8, 0}) offsets += static_cast<char>((at >> shift) & 0xFF);
    bytes += object;
  }
  const uint64_t table = bytes.size();
  bytes += offsets;
  std::string trailer(6, '\0');
  trailer += '\2';  // offsets of 2 bytes
  trailer += '\1';  // references of 1 byte
  for (uint64_t value : {uint64_t{objects.size()}, uint64_t{0}, table})
    for (int shift = 56; shift >= 0; shift -= 8) trailer += static_cast<char>((value >> shift) & 0xFF);
  return bytes + trailer;
}

// Arrays of two references to the next one, `levels` deep: small, and 2^levels values once
// each reference is a copy.
std::string sharingBomb(int levels) {
  std::vector<std::string> objects;
  for (int i = 0; i < levels; ++i)
    objects.push_back({'\xA2', static_cast<char>(i + 1), static_cast<char>(i + 1)});
  objects.push_back({'\xA0'});
  return handMadeBinaryPlist(objects);
}

std::string deepNesting(int levels) {
  std::vector<std::string> objects;
  for (int i = 0; i < levels; ++i) objects.push_back({'\xA1', static_cast<char>(i + 1)});
  objects.push_back({'\xA0'});
  return handMadeBinaryPlist(objects);
}

// An array of 255 references to an array of 255 references to one 40000-byte string: 40 KB,
// and 2.6 GB of strings once each reference is a copy.
std::string sharedString() {
  std::string outer = "\xAF\x10\xFF", inner = outer;
  outer += std::string(255, '\1');
  inner += std::string(255, '\2');
  return handMadeBinaryPlist({outer, inner, "\x5F\x11\x9C\x40" + std::string(40000, 'x')});
}

class Apps : public ::testing::Test {
 protected:
  Result iossim(const Args& args, const std::vector<std::string>& env = {}) const {
    Args argv = {IossimSession::iossimPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> entries = {"IOSSIM_HOME=" + set()};
    entries.insert(entries.end(), env.begin(), env.end());
    return test_support::runProgram(argv, entries, std::chrono::seconds(30));
  }
  // Runs iossim and expects it to succeed; its stdout.
  std::string ok(const Args& args) const {
    Result r = iossim(args);
    EXPECT_EQ(r.exitCode, 0) << args[0] << "\n" << r.err;
    EXPECT_EQ(r.err, "") << args[0];
    return r.out;
  }
  // Runs iossim and expects it to fail with `code` and one line on stderr holding `inError`.
  void fails(const Args& args, int code, const std::string& inError) const {
    Result r = iossim(args);
    EXPECT_EQ(r.exitCode, code) << args[0] << "\n" << r.err;
    EXPECT_NE(r.err.find(inError), std::string::npos) << r.err;
    EXPECT_EQ(r.err.rfind("iossim: ", 0), 0u) << r.err;
    if (code == 1) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }

  std::string set() const { return work_ / "set"; }
  std::string folder(const std::string& name) const { return work_ / name; }

  // A new device of the set, Shutdown.
  std::string create(const std::string& name = "apps") const {
    Result r = iossim({"create", name, "iPhone 14"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return trimmed(r.out);
  }
  nlohmann::json record(const std::string& udid) const {
    return nlohmann::json::parse(readFile(set() + "/" + udid + "/device.json"));
  }
  std::string bootedDevice() const {
    const std::string udid = create();
    ok({"boot", udid});
    return udid;
  }
  std::string data(const std::string& udid) const { return set() + "/" + udid + "/data"; }
  std::string bundles(const std::string& udid) const {
    return data(udid) + "/Containers/Bundle/Application";
  }
  std::string containers(const std::string& udid) const {
    return data(udid) + "/Containers/Data/Application";
  }

  // A bundle `name` in the scratch folder: its executable `app` and an Info.plist of `keys`.
  std::string bundle(const std::string& name, const Keys& keys, bool binary = false) const {
    const std::string path = folder(name);
    fs::create_directories(path);
    write(path + "/app", "#!/bin/sh\nexit 0\n", 0755);
    write(path + "/Info.plist", plistBytes(keys, binary));
    return path;
  }

  nlohmann::json appInfo(const std::string& udid, const std::string& id) const {
    return nlohmann::json::parse(ok({"appinfo", udid, id}));
  }

  // Entries of `path` with a passing name (.new-*, .gone-*): what an install must not leave.
  static std::vector<std::string> passing(const std::string& path) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(path, ec)) {
      const std::string name = e.path().filename();
      if (name.rfind(".new-", 0) == 0 || name.rfind(".gone-", 0) == 0) found.push_back(name);
    }
    return found;
  }

  // Whatever a test booted or launched ends with it.
  void TearDown() override { iossim({"shutdown", "all"}); }

  ScratchFolder work_{"iossim-apps"};
};

// ---- bundles

struct BadBundle {
  std::string name;
  // Spoils the bundle at `path` (made from helloKeys); `scratch` is a folder outside it.
  std::function<void(const std::string& path, const std::string& scratch)> spoil;
  std::string inError;
};

void plistOf(const std::string& path, Keys keys, bool binary = false) {
  write(path + "/Info.plist", plistBytes(keys, binary));
}

Keys without(const std::string& key) {
  Keys keys = helloKeys();
  keys.erase(key);
  return keys;
}

Keys with(const std::string& key, const nlohmann::json& value) {
  Keys keys = helloKeys();
  keys[key] = value;
  return keys;
}

const BadBundle kBadBundles[] = {
    {"NoIdentifier", [](auto& p, auto&) { plistOf(p, without("CFBundleIdentifier")); },
     "Info.plist has no CFBundleIdentifier"},
    {"NoIdentifierBinary", [](auto& p, auto&) { plistOf(p, without("CFBundleIdentifier"), true); },
     "Info.plist has no CFBundleIdentifier"},
    {"NoExecutable", [](auto& p, auto&) { plistOf(p, without("CFBundleExecutable")); },
     "Info.plist has no CFBundleExecutable"},
    {"NoVersion", [](auto& p, auto&) { plistOf(p, without("CFBundleVersion")); },
     "Info.plist has no CFBundleVersion"},
    {"IdentifierNotAString", [](auto& p, auto&) { plistOf(p, with("CFBundleIdentifier", 7u)); },
     "CFBundleIdentifier is not a string"},
    {"IdentifierClimbsOut",
     [](auto& p, auto&) { plistOf(p, with("CFBundleIdentifier", "../../../../escaped")); },
     "is not a bundle identifier"},
    {"IdentifierHasSlash", [](auto& p, auto&) { plistOf(p, with("CFBundleIdentifier", "a/b")); },
     "is not a bundle identifier"},
    {"IdentifierStartsWithDot",
     [](auto& p, auto&) { plistOf(p, with("CFBundleIdentifier", ".hidden")); },
     "is not a bundle identifier"},
    {"IdentifierTooLong",
     [](auto& p, auto&) { plistOf(p, with("CFBundleIdentifier", std::string(256, 'a'))); },
     "is not a bundle identifier"},
    {"IdentifierOfTheSystem",
     [](auto& p, auto&) { plistOf(p, with("CFBundleIdentifier", "com.apple.springboard")); },
     "com.apple.springboard is the system's own"},
    {"ExecutableMissing", [](auto& p, auto&) { fs::remove(p + "/app"); },
     "CFBundleExecutable app is not in the bundle"},
    {"ExecutableClimbsOut",
     [](auto& p, auto&) { plistOf(p, with("CFBundleExecutable", "../app")); },
     "is not a file name in the bundle"},
    {"ExecutableNotExecutable", [](auto& p, auto&) { chmod((p + "/app").c_str(), 0644); },
     "(CFBundleExecutable) is not executable"},
    {"ExecutableIsALink",
     [](auto& p, auto& s) {
       write(s + "/elsewhere", "#!/bin/sh\n", 0755);
       fs::remove(p + "/app");
       fs::create_symlink(s + "/elsewhere", p + "/app");
     },
     "(CFBundleExecutable) is not a regular file"},
    {"InfoPlistMissing", [](auto& p, auto&) { fs::remove(p + "/Info.plist"); },
     "has no Info.plist"},
    {"InfoPlistIsALink",
     [](auto& p, auto& s) {
       fs::rename(p + "/Info.plist", s + "/Info.plist");
       fs::create_symlink(s + "/Info.plist", p + "/Info.plist");
     },
     "Info.plist"},
    {"InfoPlistIsAFifo",
     [](auto& p, auto&) {
       fs::remove(p + "/Info.plist");
       ASSERT_EQ(mkfifo((p + "/Info.plist").c_str(), 0644), 0);
     },
     "Info.plist"},
    {"InfoPlistIsNotAPlist", [](auto& p, auto&) { write(p + "/Info.plist", "hello\n"); },
     "Info.plist is not a property list"},
    {"InfoPlistIsEmpty", [](auto& p, auto&) { write(p + "/Info.plist", ""); },
     "Info.plist is not a property list"},
    {"InfoPlistIsAnArray",
     [](auto& p, auto&) {
       write(p + "/Info.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
     },
     "Info.plist is not a dictionary"},
    {"InfoPlistTooLong",
     [](auto& p, auto&) {
       Keys keys = helloKeys();
       keys["Padding"] = std::string(1 << 20, 'x');
       plistOf(p, keys);
     },
     "Info.plist"},
    {"BinarySharingBomb", [](auto& p, auto&) { write(p + "/Info.plist", sharingBomb(40)); },
     "holds more than 65536 values"},
    {"BinarySharedString", [](auto& p, auto&) { write(p + "/Info.plist", sharedString()); },
     "holds more than 16777216 bytes of strings and data"},
    {"BinaryDeepNesting", [](auto& p, auto&) { write(p + "/Info.plist", deepNesting(200)); },
     "nests deeper than 64 levels"},
    {"BinaryHoldsItself",
     [](auto& p, auto&) { write(p + "/Info.plist", handMadeBinaryPlist({{'\xA1', '\x00'}})); },
     "holds itself"},
    {"BinaryTableOutside",
     [](auto& p, auto&) {
       std::string bytes = plistBytes(helloKeys(), true);
       bytes[bytes.size() - 1] = '\x7F';  // the offset table's offset, past the end
       write(p + "/Info.plist", bytes);
     },
     "Info.plist is not a property list"},
    {"XmlDeepNesting",
     [](auto& p, auto&) {
       std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
       for (int i = 0; i < 65000; ++i) xml += "<array>";
       for (int i = 0; i < 65000; ++i) xml += "</array>";
       write(p + "/Info.plist", xml + "</plist>");
     },
     "Info.plist is not a dictionary"},
    {"LinkInTheBundle",
     [](auto& p, auto& s) {
       write(s + "/secret", "not the app's");
       fs::create_directories(p + "/Resources");
       fs::create_symlink(s + "/secret", p + "/Resources/data");
     },
     "Resources/data"},
    {"FifoInTheBundle",
     [](auto& p, auto&) { ASSERT_EQ(mkfifo((p + "/pipe").c_str(), 0644), 0); }, "pipe"},
    {"NotNamedApp",
     [](auto& p, auto&) { fs::rename(p, p.substr(0, p.size() - 4) + ".bundle"); },
     "is not an app bundle"},
};

class BundleRefused : public Apps, public ::testing::WithParamInterface<BadBundle> {};

// Each spoilt bundle is refused with its file and key named, and nothing of it is installed:
// neither its bundle nor a data container, nor anything outside the device.
TEST_P(BundleRefused, NamingTheFileAndKey) {
  const std::string udid = bootedDevice();
  const std::string path = bundle("Spoilt.app", helloKeys());
  const std::string scratch = folder("outside");
  fs::create_directories(scratch);
  GetParam().spoil(path, scratch);
  const bool renamed = GetParam().name == "NotNamedApp";
  fails({"install", udid, renamed ? folder("Spoilt.bundle") : path}, 1, GetParam().inError);
  std::error_code ec;
  EXPECT_TRUE(fs::is_empty(bundles(udid), ec) || ec) << "something was installed";
  EXPECT_FALSE(fs::exists(containers(udid))) << "a data container was made";
  EXPECT_FALSE(fs::exists(set() + "/escaped"));
  EXPECT_FALSE(fs::exists(work_ / "escaped"));
}

INSTANTIATE_TEST_SUITE_P(Every, BundleRefused, ::testing::ValuesIn(kBadBundles),
                         [](const auto& info) { return info.param.name; });

// An Info.plist is read alike in either form, and what it says is what appinfo says.
TEST_F(Apps, XmlAndBinaryInfoPlistsReadAlike) {
  const std::string udid = bootedDevice();
  for (bool binary : {false, true}) {
    const std::string id = binary ? "org.example.binary" : "org.example.xml";
    const std::string path = bundle(id + ".app", helloKeys(id, "42"), binary);
    ok({"install", udid, path});
    const nlohmann::json info = appInfo(udid, id);
    EXPECT_EQ(info["ApplicationType"], "User");
    EXPECT_EQ(info["CFBundleIdentifier"], id);
    EXPECT_EQ(info["CFBundleExecutable"], "app");
    EXPECT_EQ(info["CFBundleName"], "app");
    EXPECT_EQ(info["CFBundleDisplayName"], "An App");
    EXPECT_EQ(info["CFBundleVersion"], "42");
    EXPECT_EQ(info["CFBundleShortVersionString"], "1.0");
  }
}

// ---- install, reinstall, uninstall

// The project's own bundles install as they are built, and every command finds them.
TEST_F(Apps, HelloAndProbeInstallAndAreFound) {
  const std::string udid = bootedDevice();
  const std::string hello = HELLO_BUNDLE, probe = PROBE_BUNDLE;
  ok({"install", udid, hello});
  ok({"install", udid, probe + "/"});  // a trailing '/' is the same folder

  const nlohmann::json apps = nlohmann::json::parse(ok({"listapps", udid}));
  ASSERT_TRUE(apps.contains("org.sprig.hello") && apps.contains("org.sprig.probe")) << apps;
  EXPECT_EQ(apps["com.apple.springboard"]["ApplicationType"], "System");
  EXPECT_EQ(apps.size(), 3u);
  const nlohmann::json& info = apps["org.sprig.hello"];
  EXPECT_EQ(info, appInfo(udid, "org.sprig.hello"));
  EXPECT_EQ(info["CFBundleDisplayName"], "Hello World");
  EXPECT_EQ(info["CFBundleExecutable"], "hello");

  const std::string app = bundles(udid) + "/org.sprig.hello/hello.app";
  const std::string container = containers(udid) + "/org.sprig.hello";
  EXPECT_EQ(ok({"get_app_container", udid, "org.sprig.hello"}), app + "\n");
  EXPECT_EQ(ok({"get_app_container", udid, "org.sprig.hello", "app"}), app + "\n");
  EXPECT_EQ(ok({"get_app_container", udid, "org.sprig.hello", "data"}), container + "\n");
  EXPECT_EQ(ok({"get_app_container", udid, "org.sprig.hello", "groups"}), "");
  EXPECT_EQ(info["Path"], app);
  EXPECT_EQ(info["Bundle"], "file://" + app + "/");
  EXPECT_EQ(info["DataContainer"], "file://" + container + "/");
  for (const char* sub : {"Documents", "Library", "tmp"})
    EXPECT_TRUE(fs::is_directory(container + "/" + sub)) << sub;
  EXPECT_EQ(readFile(app + "/hello"), readFile(hello + "/hello"));
  EXPECT_TRUE(fs::status(app + "/hello").permissions() == fs::status(hello + "/hello").permissions());
  fails({"get_app_container", udid, "org.sprig.hello", "group.org.sprig"}, 1,
        "no group container group.org.sprig");
}

// A reinstall replaces the bundle whole (what the new one lacks is gone) and keeps the app's
// data, as an update does; a reinstall that fails leaves the old install as it was.
TEST_F(Apps, ReinstallReplacesTheBundleAndKeepsTheData) {
  const std::string udid = bootedDevice();
  const std::string v1 = bundle("v1/App.app", helloKeys("org.example.app", "1"));
  write(v1 + "/only-in-1", "old");
  ok({"install", udid, v1});
  const std::string documents = containers(udid) + "/org.example.app/Documents";
  write(documents + "/notes.txt", "kept");

  const std::string v2 = bundle("v2/App.app", helloKeys("org.example.app", "2"));
  ok({"install", udid, v2});
  EXPECT_EQ(appInfo(udid, "org.example.app")["CFBundleVersion"], "2");
  EXPECT_FALSE(fs::exists(bundles(udid) + "/org.example.app/App.app/only-in-1"));
  EXPECT_EQ(readFile(documents + "/notes.txt"), "kept");
  EXPECT_EQ(passing(bundles(udid)), std::vector<std::string>{});

  const std::string broken = bundle("v3/App.app", helloKeys("org.example.app", "3"));
  ASSERT_EQ(mkfifo((broken + "/pipe").c_str(), 0644), 0);
  fails({"install", udid, broken}, 1, "pipe");
  EXPECT_EQ(appInfo(udid, "org.example.app")["CFBundleVersion"], "2");
  EXPECT_EQ(passing(bundles(udid)), std::vector<std::string>{});
}

// An app that runs is ended before it is updated or removed, as iOS does.
TEST_F(Apps, ReinstallAndUninstallEndTheRunningApp) {
  const std::string udid = bootedDevice();
  ok({"install", udid, PROBE_BUNDLE});
  auto launch = [&] {
    const std::string out = ok({"launch", udid, "org.sprig.probe"});
    EXPECT_EQ(out.rfind("org.sprig.probe: ", 0), 0u) << out;
    return std::atoi(out.c_str() + std::strlen("org.sprig.probe: "));
  };
  const int first = launch();
  ASSERT_GT(first, 1);
  ok({"install", udid, PROBE_BUNDLE});
  EXPECT_FALSE(test_support::processAlive(first)) << "the old app still runs";
  const int second = launch();
  ASSERT_GT(second, 1);
  ok({"uninstall", udid, "org.sprig.probe"});
  EXPECT_FALSE(test_support::processAlive(second)) << "the removed app still runs";
  EXPECT_FALSE(fs::exists(bundles(udid) + "/org.sprig.probe"));
}

// A bundle named through a link is the bundle (a path the user gave is followed, as cp does).
TEST_F(Apps, InstallFollowsTheLinkItIsGiven) {
  const std::string udid = bootedDevice();
  const std::string path = bundle("real/App.app", helloKeys());
  fs::create_symlink(path, folder("Linked.app"));
  ok({"install", udid, folder("Linked.app")});
  EXPECT_TRUE(fs::is_regular_file(bundles(udid) + "/org.example.app/Linked.app/app"));
}

// Uninstall takes the bundle, the data container and the app's permissions; an app that is
// not there is no error, as with simctl.
TEST_F(Apps, UninstallRemovesBundleDataAndPermissions) {
  const std::string udid = bootedDevice();
  ok({"install", udid, bundle("App.app", helloKeys())});
  ok({"install", udid, bundle("Other.app", helloKeys("org.example.other"))});
  ok({"privacy", udid, "grant", "photos", "org.example.app"});
  ok({"privacy", udid, "grant", "photos", "org.example.other"});
  ok({"uninstall", udid, "org.example.app"});
  EXPECT_FALSE(fs::exists(bundles(udid) + "/org.example.app"));
  EXPECT_FALSE(fs::exists(containers(udid) + "/org.example.app"));
  EXPECT_FALSE(record(udid)["settings"]["privacy"].contains("org.example.app"));
  EXPECT_TRUE(record(udid)["settings"]["privacy"].contains("org.example.other"));
  fails({"appinfo", udid, "org.example.app"}, 1, "no app with the bundle identifier");
  fails({"get_app_container", udid, "org.example.app"}, 1, "no app with the bundle identifier");
  ok({"uninstall", udid, "org.example.app"});
  EXPECT_EQ(nlohmann::json::parse(ok({"listapps", udid})).size(), 2u);
  EXPECT_EQ(passing(bundles(udid)), std::vector<std::string>{});
  EXPECT_EQ(passing(containers(udid)), std::vector<std::string>{});
}

// The home screen is the one system app: known, but not a folder to hand out or remove.
TEST_F(Apps, SpringBoardIsTheSystemApp) {
  const std::string udid = bootedDevice();
  const nlohmann::json info = appInfo(udid, "com.apple.springboard");
  EXPECT_EQ(info["ApplicationType"], "System");
  EXPECT_EQ(info["CFBundleIdentifier"], "com.apple.springboard");
  fails({"get_app_container", udid, "com.apple.springboard"}, 1, "system app");
  fails({"uninstall", udid, "com.apple.springboard"}, 1, "system app");
}

// A bundle identifier from the command line names no folder unless it is one.
TEST_F(Apps, BundleWordsThatCannotBeIdentifiersAreRefused) {
  const std::string udid = bootedDevice();
  for (const char* word : {"..", "../x", "a/b", ".hidden", ""})
    for (const char* command : {"appinfo", "uninstall", "get_app_container"})
      fails({command, udid, word}, 1, "is not a bundle identifier");
}

// Apps and their state are the booted device's, as with simctl: each command refuses a
// Shutdown device and an unknown one.
TEST_F(Apps, CommandsNeedABootedDevice) {
  const std::string udid = create();
  const std::string app = bundle("App.app", helloKeys());
  write(folder("photo.jpg"), "jpeg");
  const Args commands[] = {{"install", udid, app},
                           {"uninstall", udid, "org.example.app"},
                           {"listapps", udid},
                           {"appinfo", udid, "org.example.app"},
                           {"get_app_container", udid, "org.example.app"},
                           {"pbcopy", udid},
                           {"pbpaste", udid},
                           {"location", udid, "clear"},
                           {"privacy", udid, "reset", "all"},
                           {"addmedia", udid, folder("photo.jpg")}};
  for (Args args : commands) {
    fails(args, 1, "Unable to lookup in current state: Shutdown");
    args[1] = "no-such-device";
    fails(args, 1, "Invalid device: no-such-device");
  }
  EXPECT_FALSE(fs::exists(bundles(udid)));
}

// ---- the small state

// The pasteboard keeps bytes as they are given, one per device.
TEST_F(Apps, PasteboardKeepsBytesPerDevice) {
  const std::string one = bootedDevice(), two = bootedDevice();
  EXPECT_EQ(ok({"pbpaste", one}), "");
  const std::string bytes = std::string("h\xC3\xA9llo\0\xFF\n", 9) + "no newline";
  write(folder("in"), bytes);
  Result r = test_support::runProgram(
      {"/bin/sh", "-c", "exec \"$0\" pbcopy \"$1\" < \"$2\"", IossimSession::iossimPath(), one,
       folder("in")},
      {"IOSSIM_HOME=" + set()}, std::chrono::seconds(30));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ok({"pbpaste", one}), bytes);
  EXPECT_EQ(ok({"pbpaste", two}), "");
  ok({"pbcopy", two});  // an empty stdin empties it
  EXPECT_EQ(ok({"pbpaste", two}), "");
}

TEST_F(Apps, LocationIsSetAndCleared) {
  const std::string udid = bootedDevice();
  ok({"location", udid, "set", "37.3349,-122.0090"});
  EXPECT_EQ(record(udid)["settings"]["location"],
            (nlohmann::json{{"latitude", 37.3349}, {"longitude", -122.009}}));
  for (const char* bad : {"37.3", "a,b", "91,0", "0,180.5", "nan,0", "1,2,3", ",", " 1,2", "1e999,0"})
    fails({"location", udid, "set", bad}, 2, "is not LATITUDE,LONGITUDE");
  fails({"location", udid, "teleport"}, 2, "unknown action");
  fails({"location", udid, "run", "City Run"}, 1, "location run is not supported");
  ok({"location", udid, "clear"});
  EXPECT_FALSE(record(udid)["settings"].contains("location"));
}

TEST_F(Apps, PrivacyGrantsRevokesAndResets) {
  const std::string udid = bootedDevice();
  ok({"privacy", udid, "grant", "all", "org.example.a"});
  ok({"privacy", udid, "revoke", "photos", "org.example.a"});
  ok({"privacy", udid, "grant", "location", "org.example.b"});
  nlohmann::json privacy = record(udid)["settings"]["privacy"];
  EXPECT_EQ(privacy["org.example.a"].size(), 12u);
  EXPECT_EQ(privacy["org.example.a"]["photos"], "revoked");
  EXPECT_EQ(privacy["org.example.a"]["siri"], "granted");
  EXPECT_EQ(privacy["org.example.b"], (nlohmann::json{{"location", "granted"}}));

  ok({"privacy", udid, "reset", "location"});  // every app
  privacy = record(udid)["settings"]["privacy"];
  EXPECT_FALSE(privacy.contains("org.example.b"));
  EXPECT_FALSE(privacy["org.example.a"].contains("location"));
  ok({"privacy", udid, "reset", "all", "org.example.a"});
  EXPECT_EQ(record(udid)["settings"]["privacy"], nlohmann::json::object());

  fails({"privacy", udid, "grant", "photos"}, 2, "needs the app's BUNDLE");
  fails({"privacy", udid, "grant", "telepathy", "org.example.a"}, 2, "unknown service");
  fails({"privacy", udid, "allow", "photos", "org.example.a"}, 2, "grant, revoke or reset");
  fails({"privacy", udid, "grant", "photos", "../x"}, 1, "is not a bundle identifier");
}

// Media files are copied in under their names, a second of a name beside the first; only
// regular files are read.
TEST_F(Apps, AddMediaCopiesRegularFiles) {
  const std::string udid = bootedDevice();
  fs::create_directories(folder("a"));
  fs::create_directories(folder("b"));
  write(folder("a/IMG.jpg"), "first");
  write(folder("b/IMG.jpg"), "second");
  ok({"addmedia", udid, folder("a/IMG.jpg"), folder("b/IMG.jpg")});
  const std::string media = data(udid) + "/Media/DCIM/100APPLE";
  EXPECT_EQ(readFile(media + "/IMG.jpg"), "first");
  EXPECT_EQ(readFile(media + "/IMG-1.jpg"), "second");
  ASSERT_EQ(mkfifo(folder("pipe.jpg").c_str(), 0644), 0);
  fails({"addmedia", udid, folder("pipe.jpg")}, 1, "is not a regular file");
  fails({"addmedia", udid, folder("missing.jpg")}, 1, "missing.jpg");
  fails({"addmedia", udid}, 2, "missing arguments");
  EXPECT_EQ(passing(media), std::vector<std::string>{});
}

// The text-size and contrast settings of `ui`, kept per device.
TEST_F(Apps, UiContentSizeAndIncreaseContrast) {
  const std::string udid = bootedDevice();
  EXPECT_EQ(ok({"ui", udid, "content_size"}), "large\n");
  ok({"ui", udid, "content_size", "increment"});
  EXPECT_EQ(ok({"ui", udid, "content_size"}), "extra-large\n");
  ok({"ui", udid, "content_size", "extra-small"});
  ok({"ui", udid, "content_size", "decrement"});  // the smallest stays the smallest
  EXPECT_EQ(ok({"ui", udid, "content_size"}), "extra-small\n");
  ok({"ui", udid, "content_size", "accessibility-extra-extra-extra-large"});
  ok({"ui", udid, "content_size", "increment"});
  EXPECT_EQ(ok({"ui", udid, "content_size"}), "accessibility-extra-extra-extra-large\n");
  fails({"ui", udid, "content_size", "huge"}, 2, "not \"huge\"");

  EXPECT_EQ(ok({"ui", udid, "increase_contrast"}), "disabled\n");
  ok({"ui", udid, "increase_contrast", "enabled"});
  EXPECT_EQ(ok({"ui", udid, "increase_contrast"}), "enabled\n");
  fails({"ui", udid, "increase_contrast", "maybe"}, 2, "enabled or disabled");
  EXPECT_EQ(record(udid)["settings"]["increase_contrast"], "enabled");
}

// What erase empties: the apps and the state kept for them.
TEST_F(Apps, EraseForgetsAppsAndState) {
  const std::string udid = bootedDevice();
  ok({"install", udid, bundle("App.app", helloKeys())});
  ok({"location", udid, "set", "1,2"});
  ok({"shutdown", udid});
  ok({"erase", udid});
  ok({"boot", udid});
  EXPECT_EQ(nlohmann::json::parse(ok({"listapps", udid})).size(), 1u);
  EXPECT_FALSE(record(udid)["settings"].contains("location"));
}

// simctl's commands this device cannot honour say so in one line.
TEST_F(Apps, UnsupportedCommandsSaySo) {
  const std::string udid = bootedDevice();
  for (const char* command : {"keychain", "push", "openurl", "diagnose", "pair", "status_bar",
                              "icloud_sync", "install_app_data", "logverbose", "monitor",
                              "pair_activate", "pbsync", "runtime", "unpair", "upgrade"})
    fails({command, udid, "x"}, 1, std::string(command) + " is not supported on this simulated device");
}

}  // namespace
}  // namespace device_test
