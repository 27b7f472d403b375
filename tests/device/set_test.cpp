// The device set through the real iossim, as a user and a simctl client drive it: where the set
// is and what a new one holds, list's text and JSON as node-simctl parses them, the devices'
// create, rename, clone, erase and delete, and what iossim does with what someone else planted
// in the set (links, FIFOs, device nodes, damaged records) or with a full file system.
//
// No device is booted here: a "Booted" state is written into a record by hand where a command
// must refuse a booted device.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "device_set_names.h"
#include "file_contents.h"
#include "iossim_session.h"
#include "run_program.h"
#include "scratch_folder.h"

namespace device_test {
namespace {

namespace fs = std::filesystem;
using Names = iossim::DeviceSetNames;
using nlohmann::json;
using test_support::Result;
using test_support::ScratchFolder;

// The only runtime key listDevices looks under. A list that lacks this key counts as a test
// failure, not as an empty set.
constexpr const char* kRuntime = "com.apple.CoreSimulator.SimRuntime.iOS-17-0";
// The types a new set gets one device of each, in the order the devicetypes JSON is checked by
// index. Their count is the baseline that every later device count adds created devices to.
const std::vector<std::string> kBuiltinNames = {
    "iPhone 14", "iPhone 14 Pro Max", "iPhone SE (3rd generation)",
    "iPad Pro (11-inch) (4th generation)", "iPad (9th generation)"};

// Only a guard: every command here ends in well under a second, also on a FIFO.
constexpr std::chrono::seconds kPatience{20};

// Puts the iossim binary's path in front of the arguments and runs it with the given environment
// entries, bounded by kPatience. The set-location tests call it directly, so they choose
// IOSSIM_HOME, XDG_DATA_HOME and HOME themselves; every other call goes through DeviceSet::iossim.
Result runIossim(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<std::string> argv = {test_support::IossimSession::iossimPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return test_support::runProgram(argv, env, kPatience);
}

// Writes the text as raw bytes and truncates whatever file is at the path. It is used to plant
// records, data files and type files.
void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A set of the test's own, at IOSSIM_HOME; made by iossim on first use.
class DeviceSet : public ::testing::Test {
 protected:
  // The set lives inside this scratch folder but is not made here: iossim makes it on first use.
  // WhereTheSetIs relies on that when it checks afterwards that the set still does not exist.
  ScratchFolder scratch{"sprig-set"};
  // Not const: AFullFileSystemLosesNothing points it at a tmpfs mount before the first command,
  // and every helper reads it at call time.
  std::string set = scratch / "set";
  // What is planted must be untouched by the end: a folder and a file outside the set.
  std::string outside = scratch / "outside";

  Result iossim(const std::vector<std::string>& args,
                const std::vector<std::string>& env = {}) const {
    // IOSSIM_HOME for this test's set comes first; the caller's entries are appended after it.
    std::vector<std::string> all = {"IOSSIM_HOME=" + set};
    all.insert(all.end(), env.begin(), env.end());
    return runIossim(args, all);
  }
  // Runs a command that must succeed; its stdout.
  std::string ok(const std::vector<std::string>& args) const {
    Result r = iossim(args);
    // The command's name goes into the failure message. Its stdout is returned even on failure, so
    // the caller's own checks still run.
    EXPECT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
    return r.out;
  }
  json listDevices() const {
    // Listing is also what makes the set on first use. Tests call this early to get the built-in
    // devices in place before they count.
    Result r = iossim({"list", "devices", "-j"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Parsed without exceptions (is_discarded). Output that is not JSON, or that lacks the runtime
    // key, gives one failure and an empty array, so callers' loops see no devices instead of
    // aborting.
    json j = json::parse(r.out, nullptr, false);
    if (j.is_discarded() || !j.contains("devices") || !j["devices"].contains(kRuntime)) {
      ADD_FAILURE() << "not the device list: " << r.out;
      return json::array();
    }
    return j["devices"][kRuntime];
  }
  // The device listed with `udid`; null when none is.
  json listed(const std::string& udid) const {
    // A linear search by the exact UDID string. It returns the whole entry, so callers can read
    // name, state, sizes or availability.
    for (const json& d : listDevices())
      if (d["udid"] == udid) return d;
    return nullptr;
  }
  std::string create(const std::string& name, const std::string& type = "iPhone 14") const {
    std::string out = ok({"create", name, type});
    // create prints the UDID and one newline. Dropping the newline lets the UDID be joined into
    // paths and compared with JSON values.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  // A device's folder is named by its UDID, directly under the set. The record, data, logs and
  // lock names inside it come from DeviceSetNames.
  std::string deviceFolder(const std::string& udid) const { return set + "/" + udid; }
  std::string record(const std::string& udid) const {
    return deviceFolder(udid) + "/" + Names::kRecord;
  }
  json readRecord(const std::string& udid) const {
    // Parsed without exceptions, so a damaged record comes back as a discarded value instead of
    // throwing.
    return json::parse(test_support::readFile(record(udid)), nullptr, false);
  }
  void writeRecord(const std::string& udid, const json& j) const {
    // Overwrites the record with compact JSON. Tests use it to plant a Booted state, or extra
    // fields that clone must carry over and erase must reset.
    writeText(record(udid), j.dump());
  }
  // A folder outside the set with a file in it, for links to point at.
  void makeOutside() const {
    // One file at the top and one nested in inner/. A recursive removal that followed a link would
    // lose both, and expectOutsideUntouched would report it.
    fs::create_directories(outside + "/inner");
    writeText(outside + "/precious.txt", "keep me");
    writeText(outside + "/inner/also.txt", "keep me too");
  }
  void expectOutsideUntouched() const {
    // Exact contents are compared, so a truncation or an overwrite shows up as well as a removal.
    EXPECT_EQ(test_support::readFile(outside + "/precious.txt"), "keep me");
    EXPECT_EQ(test_support::readFile(outside + "/inner/also.txt"), "keep me too");
  }
};

TEST_F(DeviceSet, FirstUseMakesOneShutdownDevicePerBuiltInType) {
  // This first list is what makes the set.
  json devices = listDevices();
  // A multiset, so a duplicated built-in name fails the comparison. The UDID set's size catches a
  // repeated UDID.
  std::multiset<std::string> names;
  std::set<std::string> udids;
  for (const json& d : devices) {
    names.insert(d["name"].get<std::string>());
    udids.insert(d["udid"].get<std::string>());
    EXPECT_EQ(d["state"], "Shutdown");
    EXPECT_TRUE(fs::is_directory(deviceFolder(d["udid"])));
  }
  EXPECT_EQ(names, std::multiset<std::string>(kBuiltinNames.begin(), kBuiltinNames.end()));
  EXPECT_EQ(udids.size(), kBuiltinNames.size());
  // Made private, and lasting: the next command sees the same devices.
  struct stat st {};
  ASSERT_EQ(stat(set.c_str(), &st), 0);
  // No group or other permission bits may be set: 0700 passes, 0755 fails.
  EXPECT_EQ(st.st_mode & 077, 0u);
  // Compared whole with the first list: the second command found the same UDIDs and fields rather
  // than making a new set.
  EXPECT_EQ(listDevices(), devices);
}

TEST_F(DeviceSet, AFolderThatExistedIsUsedAsItIs) {
  fs::create_directory(set);
  writeText(set + "/notes.txt", "mine");
  // A folder with the new-device prefix and a UUID-named folder without a record are both ignored,
  // not listed.
  fs::create_directory(set + "/" + Names::kNewPrefix + "0123");  // a create that died
  fs::create_directory(set + "/0AD8CEEE-9496-467E-B723-6EEB314C2B8D");  // no record
  // Empty: a folder that already existed gets no built-in devices, and the stray entries are not
  // devices.
  EXPECT_EQ(listDevices(), json::array());
  EXPECT_EQ(test_support::readFile(set + "/notes.txt"), "mine");
}

TEST_F(DeviceSet, WhereTheSetIs) {
  // Separate home and data folders, so the XDG_DATA_HOME and HOME cases can tell which one was
  // used.
  const std::string home = scratch / "home", data = scratch / "data";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string expected;
  };
  // Each case's expected folder differs from the others. In the first, --set wins over
  // IOSSIM_HOME. The empty IOSSIM_HOME= and XDG_DATA_HOME= entries make iossim fall through to the
  // next source.
  const Case cases[] = {
      {"--set PATH", {"--set", scratch / "a", "list", "devices"}, {"IOSSIM_HOME=" + set},
       scratch / "a"},
      {"--set=PATH", {"--set=" + (scratch / "b"), "list", "devices"}, {}, scratch / "b"},
      {"IOSSIM_HOME", {"list", "devices"}, {"IOSSIM_HOME=" + (scratch / "c")}, scratch / "c"},
      {"XDG_DATA_HOME", {"list", "devices"},
       {"IOSSIM_HOME=", "XDG_DATA_HOME=" + data, "HOME=" + home}, data + "/iossim/devices"},
      {"HOME", {"list", "devices"}, {"IOSSIM_HOME=", "XDG_DATA_HOME=", "HOME=" + home},
       home + "/.local/share/iossim/devices"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result r = runIossim(c.args, c.env);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Four spaces, then a name, then " (" is how list devices prints a device entry.
    EXPECT_NE(r.out.find("    iPhone 14 ("), std::string::npos) << r.out;
    std::size_t devices = 0;
    // Only subfolders are counted. Five means the built-in devices were made exactly where the
    // case expects.
    for (const auto& e : fs::directory_iterator(c.expected)) devices += e.is_directory();
    EXPECT_EQ(devices, kBuiltinNames.size());
  }
  // None of the cases touched the fixture's set, because each pointed somewhere else.
  EXPECT_FALSE(fs::exists(set));
  // --set with no path is a usage error, exit 2, unlike the exit 1 of a refused operation.
  Result r = runIossim({"--set"}, {});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--set needs a PATH"), std::string::npos) << r.err;
}

TEST_F(DeviceSet, ASetThatIsNotAPrivateFolderIsRefused) {
  writeText(scratch / "file", "x");
  fs::create_directory(scratch / "open");
  // chmod is not affected by umask, so the folder really is world-writable.
  chmod((scratch / "open").c_str(), 0777);
  struct Case {
    std::string path;
    const char* inMessage;
  } cases[] = {{scratch / "file", "is not a folder"},
               {scratch / "open", "may be changed by other users"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Result r = runIossim({"--set", c.path, "list", "devices"}, {});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.inMessage), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // A link the user gives to a folder of theirs is followed, as meant.
  fs::create_directory(scratch / "real");
  fs::create_directory_symlink(scratch / "real", scratch / "link");
  EXPECT_EQ(runIossim({"--set", scratch / "link", "create", "x", "iPhone 14"}, {}).exitCode, 0);
  // The real folder already existed, so it gets no built-ins. One entry means the device was made
  // in it through the link, with nothing else left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch / "real"), fs::directory_iterator()), 1);
}

// The JSON keys node-simctl reads (getDevices, createDevice, getRuntimeForPlatformVersion).
TEST_F(DeviceSet, ListJsonHasWhatClientsRead) {
  const std::string udid = create("ci");
  // Five bytes in the data folder, which dataPathSize must report as 5.
  writeText(deviceFolder(udid) + "/" + Names::kData + "/file", "12345");
  Result r = iossim({"list", "-j"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  json all = json::parse(r.out);
  std::vector<std::string> keys;
  // The top-level keys are compared as a set, so their order in the output does not matter.
  for (auto it = all.begin(); it != all.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()),
            (std::set<std::string>{"devicetypes", "runtimes", "devices", "pairs"}));
  // No device pairs exist, so pairs is an empty object, not an array or null.
  EXPECT_EQ(all["pairs"], json::object());

  // Exactly one runtime key under devices, even though the set holds six devices.
  ASSERT_EQ(all["devices"].size(), 1u);
  // node-simctl takes the runtime key without its prefix, "iOS-17-0", as platform and version.
  EXPECT_TRUE(all["devices"].contains(kRuntime));
  json ci;
  for (const json& d : all["devices"][kRuntime])
    if (d["udid"] == udid) ci = d;
  ASSERT_FALSE(ci.is_null());
  EXPECT_EQ(ci["name"], "ci");
  EXPECT_EQ(ci["state"], "Shutdown");
  EXPECT_EQ(ci["isAvailable"], true);
  EXPECT_EQ(ci["deviceTypeIdentifier"], "com.apple.CoreSimulator.SimDeviceType.iPhone-14");
  EXPECT_EQ(ci["dataPath"], deviceFolder(udid) + "/" + Names::kData);
  // The five bytes written above. logPathSize is 0 because nothing was written to the logs.
  EXPECT_EQ(ci["dataPathSize"], 5);
  EXPECT_EQ(ci["logPath"], deviceFolder(udid) + "/" + Names::kLogs);
  EXPECT_EQ(ci["logPathSize"], 0);
  // A device that was never booted has no lastBootedAt key at all.
  EXPECT_FALSE(ci.contains("lastBootedAt"));

  ASSERT_EQ(all["runtimes"].size(), 1u);
  const json& runtime = all["runtimes"][0];
  EXPECT_EQ(runtime["identifier"], kRuntime);
  EXPECT_EQ(runtime["name"], "iOS 17.0");
  EXPECT_EQ(runtime["version"], "17.0");
  EXPECT_EQ(runtime["platform"], "iOS");
  EXPECT_EQ(runtime["isAvailable"], true);
  EXPECT_TRUE(runtime["buildversion"].is_string());
  EXPECT_EQ(runtime["supportedDeviceTypes"].size(), kBuiltinNames.size());

  const json& types = all["devicetypes"];
  ASSERT_EQ(types.size(), kBuiltinNames.size());
  struct Expected {
    const char* identifier;
    const char* family;
    const char* model;
  };
  // Same order as kBuiltinNames, because types[i] is checked against both lists by index. The
  // list's devicetypes order is therefore part of what is tested.
  const Expected expected[] = {
      {"iPhone-14", "iPhone", "iPhone14,7"},
      {"iPhone-14-Pro-Max", "iPhone", "iPhone15,3"},
      {"iPhone-SE-3rd-generation", "iPhone", "iPhone14,6"},
      {"iPad-Pro-11-inch-4th-generation", "iPad", "iPad14,3"},
      {"iPad-9th-generation", "iPad", "iPad12,1"}};
  for (std::size_t i = 0; i < types.size(); ++i) {
    EXPECT_EQ(types[i]["name"], kBuiltinNames[i]);
    EXPECT_EQ(types[i]["identifier"],
              std::string("com.apple.CoreSimulator.SimDeviceType.") + expected[i].identifier);
    EXPECT_EQ(types[i]["productFamily"], expected[i].family);
    EXPECT_EQ(types[i]["modelIdentifier"], expected[i].model);
  }

  // One kind asked for: that key alone.
  for (const char* kind : {"devices", "devicetypes", "runtimes", "pairs"}) {
    SCOPED_TRACE(kind);
    // The long --json spelling. Each kind asked for alone gives an object with that one key, equal
    // to the same key in the full listing.
    Result one = iossim({"list", kind, "--json"});
    ASSERT_EQ(one.exitCode, 0);
    json j = json::parse(one.out);
    EXPECT_EQ(j.size(), 1u);
    EXPECT_EQ(j[kind], all[kind]);
  }
}

// node-simctl's own expressions for the text (getDevicesByParsing), and Apple's headings.
TEST_F(DeviceSet, ListTextParsesAsSimctlsDoes) {
  const std::string udid = create("ci");
  Result r = iossim({"list"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string& out = r.out;
  // rfind at 0 is a starts-with test: device types come first, and iPhone 14 is the first of them.
  EXPECT_EQ(out.rfind("== Device Types ==\niPhone 14 (com.apple.CoreSimulator.SimDeviceType."
                      "iPhone-14)\n",
                      0),
            0u)
      << out;
  // The runtime line as "name (version - build) - identifier", followed directly by the devices
  // heading and the runtime's section heading.
  EXPECT_NE(out.find("\n== Runtimes ==\niOS 17.0 (17.0 - 21A0IOSSIM) - " + std::string(kRuntime) +
                     "\n== Devices ==\n-- iOS 17.0 --\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\n    ci (" + udid + ") (Shutdown)\n"), std::string::npos);
  // "== Device Pairs ==" plus its newline is 19 characters, so the pairs heading is the last line
  // and its section is empty.
  EXPECT_EQ(out.substr(out.size() - 19), "== Device Pairs ==\n");

  Result text = iossim({"list", "devices"});
  // Captures platform and version from a "-- iOS 17.0 --" heading, together with every following
  // line that starts with four whitespace characters.
  const std::regex section(R"(\-\-\s+(\S+)\s+(\S+)\s+\-\-(\n\s{4}.+)*)");
  // Name, then the parenthesised UDID, then a state of one or two words.
  const std::regex line(R"(([^\s].+) \((\w+-.+\w+)\) \((\w+\s?\w+)\))");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text.out, m, section)) << text.out;
  EXPECT_EQ(m[1], "iOS");
  EXPECT_EQ(m[2], "17.0");
  std::set<std::string> parsed;
  std::stringstream lines(m[0].str());
  std::string l;
  // Drops the heading line, so that only device lines are matched below.
  std::getline(lines, l);
  while (std::getline(lines, l)) {
    std::smatch d;
    ASSERT_TRUE(std::regex_search(l, d, line)) << l;
    parsed.insert(d[2]);
    EXPECT_EQ(d[3], "Shutdown");
  }
  std::set<std::string> fromJson;
  for (const json& d : listDevices()) fromJson.insert(d["udid"]);
  // The UDIDs parsed from the text equal those in the JSON: the text lists every device, and
  // nothing else matches as one.
  EXPECT_EQ(parsed, fromJson);
}

TEST_F(DeviceSet, ListKeepsWhatTheSearchWordNames) {
  const std::string udid = create("Build Bot");
  json j = readRecord(udid);
  // A Booted state is planted by hand, so that the "booted" search word has something to find.
  j["state"] = "Booted";
  writeRecord(udid, j);
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> lines;  // the entries listed, in order
  };
  // The search word matches the state, the name regardless of case, a UDID prefix, or a type name.
  // An unmatched runtime word leaves only headings.
  const Case cases[] = {
      {{"list", "devices", "booted"}, {"    Build Bot (" + udid + ") (Booted)"}},
      {{"list", "devices", "build bot"}, {"    Build Bot (" + udid + ") (Booted)"}},
      {{"list", "devices", udid.substr(0, 8)}, {"    Build Bot (" + udid + ") (Booted)"}},
      {{"list", "devicetypes", "ipad"},
       {"iPad Pro (11-inch) (4th generation) (com.apple.CoreSimulator.SimDeviceType.iPad-Pro-"
        "11-inch-4th-generation)",
        "iPad (9th generation) (com.apple.CoreSimulator.SimDeviceType.iPad-9th-generation)"}},
      {{"list", "runtimes", "watchOS"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[2]);
    Result r = iossim(c.args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> entries;
    std::stringstream lines(r.out);
    for (std::string l; std::getline(lines, l);)
      if (l.rfind("==", 0) != 0 && l.rfind("--", 0) != 0) entries.push_back(l);
    EXPECT_EQ(entries, c.lines) << r.out;
  }
  // Two search words is a usage error, exit 2, like an unknown option.
  Result bad = iossim({"list", "devices", "a", "b"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(iossim({"list", "--frobnicate"}).exitCode, 2);
}

TEST_F(DeviceSet, CreateTakesATypeByNameIdentifierOrFileAndPrintsTheUdidAlone) {
  const std::string file = scratch / "tall.json";
  // A type read from a file. Its identifier comes from the name, as case d expects: "Tall Phone"
  // gives "...SimDeviceType.Tall-Phone".
  writeText(file, R"({"name": "Tall Phone", "width_pt": 300, "height_pt": 900, "scale": 2})");
  struct Case {
    std::vector<std::string> args;
    const char* type;
  };
  const Case cases[] = {
      {{"create", "a", "iPhone SE (3rd generation)"},
       "com.apple.CoreSimulator.SimDeviceType.iPhone-SE-3rd-generation"},
      {{"create", "b", "com.apple.CoreSimulator.SimDeviceType.iPad-9th-generation", kRuntime},
       "com.apple.CoreSimulator.SimDeviceType.iPad-9th-generation"},
      {{"create", "c", "iPhone 14", "iOS 17.0"},
       "com.apple.CoreSimulator.SimDeviceType.iPhone-14"},
      {{"create", "d", file}, "com.apple.CoreSimulator.SimDeviceType.Tall-Phone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    Result r = iossim(c.args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Uppercase hex with version digit 4 and variant 8, 9, A or B, that is a random UUID, followed
    // by one newline and nothing else.
    ASSERT_TRUE(std::regex_match(
        r.out, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\n")))
        << r.out;
    // A UUID is 36 characters long.
    const std::string udid = r.out.substr(0, 36);
    json d = listed(udid);
    EXPECT_EQ(d["name"], c.args[1]);
    EXPECT_EQ(d["deviceTypeIdentifier"], c.type);
    EXPECT_EQ(d["state"], "Shutdown");
  }
  // The type from a file is kept whole in the record: it works without the file.
  fs::remove(file);
  // Five built-ins plus the four created. The file-made device still lists after its file is gone.
  EXPECT_EQ(listDevices().size(), kBuiltinNames.size() + 4);
}

TEST_F(DeviceSet, CreateRefusesWhatNamesNoDeviceAndMakesNothing) {
  // Makes the set first, so the final count compares against the built-ins alone.
  listDevices();
  // A FIFO in place of a type file. Opening it for reading would wait for a writer until kPatience
  // ran out, so it must be refused by kind.
  mkfifo((scratch / "type.json").c_str(), 0600);
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {{"create", "x", "iPhone 99"}, 1, "iossim: Invalid device type: iPhone 99\n"},
      {{"create", "x", "iPhone 14", "iOS 16.0"}, 1, "iossim: Invalid runtime: iOS 16.0\n"},
      {{"create", "", "iPhone 14"}, 1, "iossim: a device's name must not be empty\n"},
      {{"create", "two\nlines", "iPhone 14"}, 1,
       "iossim: a device's name must not hold control characters (it is one line of list)\n"},
      {{"create", "x", scratch / "missing.json"}, 1,
       "iossim: cannot read " + (scratch / "missing.json") + ": No such file or directory\n"},
      {{"create", "x", scratch / "type.json"}, 1,
       "iossim: cannot read " + (scratch / "type.json") + ": it is a FIFO, not a regular file\n"},
      {{"create", "x"}, 2, "iossim: missing arguments\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Result r = iossim(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, "");
    // The message ends in a newline, so comparing this prefix pins the whole first line of stderr.
    EXPECT_EQ(r.err.substr(0, c.message.size()), c.message);
  }
  // None of the refused creates left a device behind.
  EXPECT_EQ(listDevices().size(), kBuiltinNames.size());
}

TEST_F(DeviceSet, CreatesAtOnceMakeOneSetAndADeviceEach) {
  constexpr int kAtOnce = 4;
  std::vector<Result> results(kAtOnce);
  std::vector<std::thread> threads;
  for (int i = 0; i < kAtOnce; ++i)
    threads.emplace_back([&, i] { results[i] = iossim({"create", "n" + std::to_string(i), "iPhone 14"}); });
  for (std::thread& t : threads) t.join();
  std::set<std::string> made;
  for (const Result& r : results) {
    EXPECT_EQ(r.exitCode, 0) << r.err;
    made.insert(r.out);
  }
  // Each stdout is a UDID plus newline; four distinct outputs mean four distinct devices.
  EXPECT_EQ(made.size(), static_cast<std::size_t>(kAtOnce));
  // The set was made once, with one of each default device.
  EXPECT_EQ(listDevices().size(), kBuiltinNames.size() + kAtOnce);
  // Any entry in the scratch folder other than the set fails the check. outside is allowed but not
  // made in this test.
  for (const auto& e : fs::directory_iterator(scratch.path()))
    EXPECT_TRUE(e.path() == set || e.path() == outside) << e.path();
}

TEST_F(DeviceSet, RenameCloneEraseDelete) {
  const std::string udid = create("ci");
  const std::string data = deviceFolder(udid) + "/" + Names::kData;
  fs::create_directories(data + "/Documents");
  writeText(data + "/Documents/note.txt", "hello");
  // Delete at the end must still remove note.txt from inside this read-only folder.
  chmod((data + "/Documents").c_str(), 0500);  // what an app made read-only goes too

  EXPECT_EQ(ok({"rename", udid, "ci two"}), "");
  EXPECT_EQ(listed(udid)["name"], "ci two");
  // By name as well as by UDID (in any case).
  EXPECT_EQ(ok({"rename", "ci two", "ci"}), "");
  std::string lowercase = udid;
  for (char& c : lowercase) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(ok({"rename", lowercase, "ci"}), "");

  json j = readRecord(udid);
  // Extra record fields that clone must copy and erase must reset.
  j["appearance"] = "dark";
  j["settings"] = {{"pasteboard", "x"}};
  writeRecord(udid, j);
  std::string copy = ok({"clone", "ci", "copy"});
  // 36 characters of UDID plus the newline.
  ASSERT_EQ(copy.size(), 37u) << copy;
  copy.pop_back();
  const std::string copyData = deviceFolder(copy) + "/" + Names::kData;
  EXPECT_EQ(test_support::readFile(copyData + "/Documents/note.txt"), "hello");
  EXPECT_EQ(listed(copy)["name"], "copy");
  EXPECT_EQ(listed(copy)["state"], "Shutdown");
  EXPECT_EQ(readRecord(copy)["appearance"], "dark");
  // The copy keeps the source's type exactly as it was recorded.
  EXPECT_EQ(readRecord(copy)["type"], j["type"]);

  // Erase: data empty, settings back to new; name, type and UDID stay.
  EXPECT_EQ(ok({"erase", copy}), "");
  // The data folder survives erase, but empty.
  EXPECT_TRUE(fs::is_directory(copyData));
  EXPECT_TRUE(fs::is_empty(copyData));
  json erased = readRecord(copy);
  EXPECT_EQ(erased["name"], "copy");
  EXPECT_EQ(erased["udid"], copy);
  EXPECT_EQ(erased["appearance"], "light");
  EXPECT_EQ(erased["settings"], json::object());
  // Erasing the copy leaves the source's file in place, so clone copied the data rather than
  // sharing it.
  EXPECT_EQ(test_support::readFile(data + "/Documents/note.txt"), "hello");  // the source's

  // Delete takes several devices in one command.
  EXPECT_EQ(ok({"delete", udid, copy}), "");
  EXPECT_TRUE(listed(udid).is_null());
  EXPECT_TRUE(listed(copy).is_null());
  EXPECT_FALSE(fs::exists(deviceFolder(udid)));
  EXPECT_FALSE(fs::exists(deviceFolder(copy)));
  EXPECT_EQ(listDevices().size(), kBuiltinNames.size());
  // No hidden or temporary dot-named entry is left at the top of the set.
  for (const auto& e : fs::directory_iterator(set))
    EXPECT_EQ(e.path().filename().string().rfind(".", 0), std::string::npos) << e.path();
}

TEST_F(DeviceSet, AnUnknownDeviceIsInvalid) {
  // Well-formed, but not a device in this set.
  const std::string unknown = "0AD8CEEE-9496-467E-B723-6EEB314C2B8D";
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"rename", unknown, "x"},
                                             {"clone", "nobody", "x"},
                                             {"erase", "nobody"},
                                             {"delete", unknown},
                                             {"erase", "booted"}}) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    Result r = iossim(args);
    EXPECT_EQ(r.exitCode, 1);
    // "booted" with no device booted has its own message; every other argument is echoed as
    // invalid.
    EXPECT_EQ(r.err, args[1] == "booted" ? test_support::IossimSession::kNoneBooted
                                         : "iossim: Invalid device: " + args[1] + "\n");
  }
  // Of several, the others are done all the same.
  const std::string udid = create("x");
  // One name is invalid, but the valid device is still deleted. The exit code reports the failure.
  Result r = iossim({"delete", "nobody", udid});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "iossim: Invalid device: nobody\n");
  EXPECT_TRUE(listed(udid).is_null());
}

TEST_F(DeviceSet, ABootedDeviceIsNeitherErasedNorDeletedNorCloned) {
  const std::string udid = create("up");
  json j = readRecord(udid);
  j["state"] = "Booted";
  writeRecord(udid, j);
  // "erase all" is refused too when any one device is booted.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"erase", udid}, "Unable to erase contents and settings in current state: Booted"},
      {{"delete", udid}, "Unable to delete device in current state: Booted"},
      {{"clone", udid, "c"}, "Unable to clone device in current state: Booted"},
      {{"erase", "all"}, "Unable to erase contents and settings in current state: Booted"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(args[0]);
    Result r = iossim(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "iossim: " + message + "\n");
  }
  // The refusals changed nothing: the device is still booted, and the count is still 5 + 1.
  EXPECT_EQ(listed(udid)["state"], "Booted");
  EXPECT_EQ(listDevices().size(), kBuiltinNames.size() + 1);
  // `booted` names it.
  EXPECT_EQ(ok({"rename", "booted", "up two"}), "");
  EXPECT_EQ(listed(udid)["name"], "up two");
}

// A command that changes a device waits a little for another's hold on it, then says which
// device it waited for, and changes nothing.
TEST_F(DeviceSet, ADeviceHeldByAnotherCommandIsBusy) {
  const std::string udid = create("held");
  const std::string lock = deviceFolder(udid) + "/" + Names::kLock;
  // The test holds an exclusive flock on the device's lock file, standing for another command.
  // O_CREAT lets this work whether or not the file already exists.
  const int fd = open(lock.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  // The wait ends well within kPatience and gives exit 1, the device's name and UDID in the
  // message, and no change.
  Result r = iossim({"rename", udid, "x"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "iossim: device held (" + udid +
                       ") is busy: another iossim command holds its lock\n");
  // Releasing the hold lets the same rename succeed, as the last line shows.
  close(fd);
  EXPECT_EQ(listed(udid)["name"], "held");
  EXPECT_EQ(ok({"rename", udid, "x"}), "");
}

// Something planted in the set in place of what iossim made: never followed, never waited on,
// removed as a name by delete and erase, its target untouched.
TEST_F(DeviceSet, ALinkPlantedAsADeviceFolderIsNoDevice) {
  makeOutside();
  const std::string udid = create("victim");
  // A true device's folder moved away, a link to it left in its place.
  fs::rename(deviceFolder(udid), outside + "/device");
  fs::create_directory_symlink(outside + "/device", deviceFolder(udid));
  // A link is not listed as a device, even though its target is a complete device folder.
  EXPECT_TRUE(listed(udid).is_null());
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"delete", udid}, {"erase", udid}, {"rename", udid, "x"}, {"clone", udid, "x"}}) {
    SCOPED_TRACE(args[0]);
    Result r = iossim(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "iossim: Invalid device: " + udid + "\n");
  }
  // delete all passes over the link: it stays a link, and the moved record keeps its name.
  EXPECT_EQ(ok({"delete", "all"}), "");
  EXPECT_TRUE(fs::is_symlink(deviceFolder(udid)));
  EXPECT_EQ(json::parse(test_support::readFile(outside + "/device/" + Names::kRecord))["name"],
            "victim");
  expectOutsideUntouched();
}

TEST_F(DeviceSet, ALinkPlantedAsTheRecordIsNeitherReadNorWritten) {
  makeOutside();
  const std::string udid = create("victim");
  // The record is moved outside and a link to it is planted under the record's name.
  fs::rename(record(udid), outside + "/record.json");
  fs::create_symlink(outside + "/record.json", record(udid));
  const std::string before = test_support::readFile(outside + "/record.json");
  json d = listed(udid);
  // The device is still listed, marked unavailable, with an error saying why.
  EXPECT_EQ(d["isAvailable"], false);
  EXPECT_NE(d["availabilityError"].get<std::string>().find("is a symbolic link"),
            std::string::npos)
      << d;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"rename", udid, "x"}, {"erase", udid}, {"clone", udid, "x"}}) {
    SCOPED_TRACE(args[0]);
    Result r = iossim(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("iossim: the record of device " + udid + " is damaged: cannot read " +
                              record(udid) + ": it is a symbolic link",
                          0),
              0u)
        << r.err;
  }
  // Delete removes the device folder, including the link, while the file the link pointed at stays
  // byte-identical.
  EXPECT_EQ(ok({"delete", udid}), "");
  EXPECT_FALSE(fs::exists(deviceFolder(udid)));
  EXPECT_EQ(test_support::readFile(outside + "/record.json"), before);
  expectOutsideUntouched();
}

TEST_F(DeviceSet, LinksInADevicesDataAreRemovedAsNamesAndNeverCopied) {
  makeOutside();
  // Three devices: erased has data/ itself replaced by a link, while deleted and cloned each have
  // links inside Documents.
  const std::string erased = create("erased"), deleted = create("deleted"),
                    cloned = create("cloned");
  // data/ itself a link for one, a link inside data/ for the others.
  const std::string erasedData = deviceFolder(erased) + "/" + Names::kData;
  fs::remove(erasedData);
  fs::create_directory_symlink(outside, erasedData);
  for (const std::string& udid : {deleted, cloned}) {
    const std::string data = deviceFolder(udid) + "/" + Names::kData;
    fs::create_directories(data + "/Documents");
    fs::create_symlink(outside + "/precious.txt", data + "/Documents/file");
    if (udid == deleted) fs::create_directory_symlink(outside, data + "/Documents/folder");
  }
  // Not counted into the data's size either.
  EXPECT_EQ(listed(erased)["dataPathSize"], 0);
  EXPECT_EQ(listed(deleted)["dataPathSize"], 0);

  Result r = iossim({"clone", cloned, "copy"});
  EXPECT_EQ(r.exitCode, 1);
  // Clone stops at the first link, naming its full path and what is copied instead.
  EXPECT_EQ(r.err, "iossim: cannot copy " + deviceFolder(cloned) + "/" + Names::kData +
                       "/Documents/" + "file: it is a symbolic link; only folders and regular "
                       "files are copied\n");
  r = iossim({"clone", erased, "copy"});
  EXPECT_EQ(r.exitCode, 1);
  // A data folder that is itself a link is refused when it is opened.
  EXPECT_EQ(r.err, "iossim: cannot open " + erasedData +
                       ": it is a symbolic link, not a folder\n");
  // 5 + 3: the failed clones left no device or partial folder.
  EXPECT_EQ(listDevices().size(), kBuiltinNames.size() + 3);  // nothing half made is left

  EXPECT_EQ(ok({"erase", erased}), "");
  // Erase replaces the link with a real, empty folder.
  EXPECT_FALSE(fs::is_symlink(erasedData));
  EXPECT_TRUE(fs::is_directory(erasedData));
  EXPECT_EQ(ok({"erase", cloned}), "");
  EXPECT_EQ(ok({"delete", deleted}), "");
  expectOutsideUntouched();
  // outside still holds exactly precious.txt and inner, the two things makeOutside made.
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 2);
  for (const auto& e : fs::directory_iterator(set))
    EXPECT_EQ(e.path().filename().string().rfind(".", 0), std::string::npos) << e.path();
}

// A FIFO (or a device node) where iossim keeps a file is refused with an error naming it, at
// once: never opened to wait on a writer.
TEST_F(DeviceSet, AFifoOrDeviceNodeInPlaceOfAFileIsRefusedNamingIt) {
  struct Case {
    const char* file;
    const char* what;
    std::function<int(const std::string&)> plant;
  };
  // Record cases are named with "read" in the expected message, and the lock case with "write".
  const Case cases[] = {
      {Names::kRecord, "a FIFO", [](const std::string& p) { return mkfifo(p.c_str(), 0600); }},
      {Names::kLock, "a FIFO", [](const std::string& p) { return mkfifo(p.c_str(), 0600); }},
      // The numbers of the null device: harmless even if it were opened.
      {Names::kRecord, "a device node",
       [](const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " as " + c.what);
    const std::string udid = create("planted");
    const std::string path = deviceFolder(udid) + "/" + c.file;
    // The real file is removed first, so the node can be made at that very path.
    fs::remove(path);
    // If planting fails, for example mknod without privilege, that case is one failure and the
    // loop goes on to the next.
    if (c.plant(path) != 0) {
      ADD_FAILURE() << "cannot make " << path << ": " << std::strerror(errno);
      continue;
    }
    const bool isRecord = std::string(c.file) == Names::kRecord;
    // For example: "cannot read <set>/<udid>/<record>: it is a FIFO, not a regular file".
    const std::string named = std::string("cannot ") + (isRecord ? "read " : "write ") + path +
                              ": it is " + c.what + ", not a regular file";
    Result r = iossim({"rename", udid, "x"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
    if (isRecord) {
      json d = listed(udid);
      EXPECT_EQ(d["isAvailable"], false);
      EXPECT_NE(d["availabilityError"].get<std::string>().find(named), std::string::npos) << d;
      // An unavailable device has no known name, so its UDID stands in the name's place, followed
      // by "(unavailable, ".
      EXPECT_NE(iossim({"list", "devices"}).out.find("    " + udid + " (" + udid +
                                                     ") (Shutdown) (unavailable, "),
                std::string::npos);
    }
    // Delete still takes it away.
    EXPECT_EQ(ok({"delete", udid}), "");
    EXPECT_FALSE(fs::exists(deviceFolder(udid)));
  }
}

// One damaged record makes that device unusable, with an error naming it; the others work, and
// delete (by UDID, or `unavailable`) takes it away.
TEST_F(DeviceSet, ADamagedRecordSpoilsOneDeviceOnly) {
  const std::string other = create("fine");
  // A healthy record used as a template, so each case changes exactly one thing about it.
  json good = readRecord(other);
  struct Case {
    const char* what;
    std::function<std::string(const std::string& udid)> text;
    std::string inMessage;
  };
  // "another device's" is the template unchanged, so it names the first device's UDID. "too long"
  // is 2 MiB of spaces.
  const Case cases[] = {
      {"not JSON", [](const std::string&) { return "{\"udid\": "; }, "it is not JSON"},
      {"empty", [](const std::string&) { return ""; }, "it is not JSON"},
      {"not an object", [](const std::string&) { return "[1, 2]"; }, "not a JSON object"},
      {"a field missing",
       [&](const std::string& udid) {
         json j = good;
         j["udid"] = udid;
         j.erase("name");
         return j.dump();
       },
       "field \"name\" is missing"},
      {"a state unknown",
       [&](const std::string& udid) {
         json j = good;
         j["udid"] = udid;
         j["state"] = "Melted";
         return j.dump();
       },
       "field \"state\" is \"Melted\""},
      {"another device's",
       [&](const std::string&) { return good.dump(); }, "it names another device, " + other},
      {"too long",
       [](const std::string&) { return std::string(2 * 1024 * 1024, ' '); }, "larger than"},
  };
  std::vector<std::string> damaged;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string udid = create(c.what);
    // Overwrites the record after create, so the device's folder and other files stay intact.
    writeText(record(udid), c.text(udid));
    damaged.push_back(udid);
    json d = listed(udid);
    EXPECT_EQ(d["isAvailable"], false);
    const std::string prefix = "the record of device " + udid + " is damaged: ";
    EXPECT_EQ(d["availabilityError"].get<std::string>().rfind(prefix, 0), 0u) << d;
    Result r = iossim({"rename", udid, "x"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("iossim: " + prefix, 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.inMessage), std::string::npos) << r.err;
    // The error is a single line: its only newline is the last character.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1);
    // Found by its UDID only: its name is not known.
    EXPECT_EQ(iossim({"rename", c.what, "x"}).err, std::string("iossim: Invalid device: ") + c.what + "\n");
  }
  EXPECT_EQ(ok({"rename", other, "still fine"}), "");
  EXPECT_EQ(listed(other)["name"], "still fine");
  Result available = iossim({"list", "devices", "available", "-j"});
  // "available" filters to the five built-ins plus "fine", leaving out every damaged device.
  EXPECT_EQ(json::parse(available.out)["devices"][kRuntime].size(), kBuiltinNames.size() + 1);

  // One damaged device is deleted by UDID, then the rest by the "unavailable" word.
  EXPECT_EQ(ok({"delete", damaged.front()}), "");
  EXPECT_EQ(ok({"delete", "unavailable"}), "");
  for (const std::string& udid : damaged) EXPECT_FALSE(fs::exists(deviceFolder(udid)));
  // Only the built-ins and "fine" remain.
  EXPECT_EQ(listDevices().size(), kBuiltinNames.size() + 1);
}

// A set on a file system with no room left: a command that cannot write says so, and leaves
// what was there (records, devices) as it was, nothing half made.
TEST_F(DeviceSet, AFullFileSystemLosesNothing) {
  const std::string mountPoint = scratch / "small";
  fs::create_directory(mountPoint);
  // Mounting needs privilege; without it the test is skipped rather than failed. 256k leaves room
  // for one set.
  if (mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0700") !=
      0)
    GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
  // The destructor unmounts on every exit from the test, including an early assertion. MNT_DETACH
  // lets it succeed even while the mount is still in use.
  struct Unmount {
    std::string path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{mountPoint};
  // Repointed before the first command, so iossim makes the set on the small tmpfs.
  set = mountPoint + "/set";
  const std::string udid = create("kept");
  const std::string before = test_support::readFile(record(udid));
  // Fill what is left.
  {
    std::ofstream filler(mountPoint + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    // Writes 4096-byte blocks until a write or flush fails, that is, until the file system is
    // full. The scope closes the filler.
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"create", "new", "iPhone 14"}, {"rename", udid, "a longer name than before, to need room"}}) {
    SCOPED_TRACE(args[0]);
    Result r = iossim(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // The record is byte-identical after the failed rename.
  EXPECT_EQ(test_support::readFile(record(udid)), before);
  // Frees the room, so the listing below is not refused for lack of space.
  fs::remove(mountPoint + "/filler");
  EXPECT_EQ(listed(udid)["name"], "kept");
  EXPECT_EQ(listDevices().size(), kBuiltinNames.size() + 1);
  // No leftover temporary or hidden dot-named entry was left from the failed writes.
  for (const auto& e : fs::directory_iterator(set))
    EXPECT_EQ(e.path().filename().string().rfind(".", 0), std::string::npos) << e.path();
}

}  // namespace
}  // namespace device_test
