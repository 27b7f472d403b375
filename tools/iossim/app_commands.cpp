#include "app_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app_bundle.h"
#include "arguments.h"
#include "device_lifecycle.h"
#include "installed_apps.h"
#include "errors.h"

namespace iossim::apps {

namespace {

// The pasteboard, inside the device's data/, and the most it holds.
constexpr const char* kPasteboardFolder = "Library/Pasteboard";
constexpr const char* kPasteboardFile = "contents";
constexpr std::size_t kMaxPasteboardBytes = 16 << 20;

// The device `word` names, which must be booted.
DeviceEntry bootedDevice(const std::string& word) {
  DeviceEntry device = DeviceSet::open().find(word);
  requireBooted(device);
  return device;
}

std::string absolute(const std::string& path) {
  return std::filesystem::absolute(path).lexically_normal().string();
}

// A file URL of a folder, as simctl gives them: "file:///...path/".
std::string folderUrl(const std::string& path) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : absolute(path)) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  if (url.back() != '/') url += '/';
  return url;
}

void printJson(const nlohmann::json& json) {
  const std::string text = json.dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
  std::printf("%s\n", text.c_str());
}

// The bundle identifier a command line names; a Failure for one that cannot be one.
const std::string& bundleIdArgument(const std::string& word) {
  if (!isBundleId(word)) throw Failure("\"" + word + "\" is not a bundle identifier");
  return word;
}

std::string noSuchApp(const DeviceEntry& device, const std::string& bundleId) {
  return "no app with the bundle identifier " + bundleId + " is installed on " + device.label();
}

nlohmann::json springBoardInfo() {
  return {{"ApplicationType", "System"},
          {"CFBundleDisplayName", "SpringBoard"},
          {"CFBundleExecutable", "SpringBoard"},
          {"CFBundleIdentifier", kSpringBoard},
          {"CFBundleName", "SpringBoard"},
          {"CFBundleShortVersionString", "1.0"},
          {"CFBundleVersion", "1"},
          {"GroupContainers", nlohmann::json::object()}};
}

nlohmann::json userAppInfo(const InstalledApp& installed) {
  const AppBundle app = readAppBundle(installed.bundle);
  const std::string path = absolute(installed.bundle.path());
  nlohmann::json info = {
      {"ApplicationType", "User"},
      {"Bundle", folderUrl(path)},
      {"BundleContainer", folderUrl(std::filesystem::path(path).parent_path().string())},
      {"CFBundleDisplayName", app.displayName},
      {"CFBundleExecutable", app.executable},
      {"CFBundleIdentifier", app.bundleId},
      {"CFBundleName", app.name},
      {"CFBundleVersion", app.version},
      {"DataContainer", folderUrl(installed.dataContainer)},
      {"GroupContainers", nlohmann::json::object()},
      {"Path", path}};
  if (!app.shortVersion.empty()) info["CFBundleShortVersionString"] = app.shortVersion;
  return info;
}

// The installed copy's own Info.plist must name the folder it was installed under; anything
// else is a bundle changed behind iossim's back.
InstalledApp checkedApp(const DeviceEntry& device, const std::string& bundleId) {
  std::optional<InstalledApp> installed = findInstalledApp(device, bundleId);
  if (!installed) throw Failure(noSuchApp(device, bundleId));
  const AppBundle app = readAppBundle(installed->bundle);
  if (app.bundleId != bundleId)
    throw Failure(installed->bundle.pathOf("Info.plist") + ": CFBundleIdentifier " +
                  app.bundleId + " is not the identifier it was installed as, " + bundleId);
  return std::move(*installed);
}

// An app that runs is ended before its bundle is replaced or removed, as iOS ends an app it
// updates or deletes. terminateApp takes the device's lock, so this comes before the caller
// takes it; checkNotRunning, under the lock, refuses an app launched again meanwhile.
void endIfRunning(DeviceEntry& device, const std::string& bundleId) {
  std::optional<AppRecord> running = runningApp(device);
  if (!running || running->bundleId != bundleId) return;
  try {
    terminateApp(device, bundleId);
  } catch (const Failure&) {
    // Ended meanwhile by itself or another command: checkNotRunning sees how it stands.
  }
}

void checkNotRunning(const DeviceEntry& device, const std::string& bundleId) {
  std::optional<AppRecord> running = runningApp(device);
  if (running && running->bundleId == bundleId)
    throw Failure(bundleId + " was launched again on " + device.label() + " meanwhile");
}

// The NAME.app of a bundle's path, for the installed copy's folder.
std::string bundleFolderName(const std::string& path) {
  std::string name = std::filesystem::path(path).lexically_normal().filename().string();
  if (name.empty())
    name = std::filesystem::path(path).lexically_normal().parent_path().filename().string();
  if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".app") != 0 || name[0] == '.')
    throw Failure(path + " is not an app bundle: its folder's name is not NAME.app");
  return name;
}

// ---- the ui settings

constexpr std::array<const char*, 12> kContentSizes = {
    "extra-small",
    "small",
    "medium",
    "large",
    "extra-large",
    "extra-extra-large",
    "extra-extra-extra-large",
    "accessibility-medium",
    "accessibility-large",
    "accessibility-extra-large",
    "accessibility-extra-extra-large",
    "accessibility-extra-extra-extra-large"};
constexpr const char* kDefaultContentSize = "large";

// ---- privacy

constexpr std::array<const char*, 12> kPrivacyServices = {
    "calendar", "contacts-limited", "contacts", "location",  "location-always", "photos-add",
    "photos",   "media-library",    "microphone", "motion", "reminders",       "siri"};

// The services SERVICE names ("all": every one).
std::vector<std::string> privacyServices(const std::string& word) {
  if (word == "all") return {kPrivacyServices.begin(), kPrivacyServices.end()};
  for (const char* s : kPrivacyServices)
    if (word == s) return {word};
  std::string known = "all";
  for (const char* s : kPrivacyServices) known += std::string(", ") + s;
  throw UsageError("privacy", "unknown service \"" + word + "\" (" + known + ")");
}

// Changes the record of a booted device under its lock.
void changeSettings(DeviceEntry& device, const std::function<void(nlohmann::json&)>& change) {
  DeviceLock lock = device.lock();
  DeviceRecord record = device.reread();
  requireBooted(device);
  change(record.settings);
  device.writeRecord(record);
}

// A finite number in [-limit, limit], all of `text`.
std::optional<double> coordinate(const std::string& text, double limit) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(value) || std::fabs(value) > limit)
    return std::nullopt;
  return value;
}

}  // namespace

int install(const std::vector<std::string>& args) {
  expectArgs("install", args, 2, 2);
  DeviceEntry device = bootedDevice(args[0]);
  const std::string& path = args[1];
  const std::string appName = bundleFolderName(path);
  const Folder source = Folder::openPath(path, false);
  const std::string bundleId = readAppBundle(source).bundleId;
  if (bundleId == kSpringBoard)
    throw Failure(source.pathOf("Info.plist") + ": CFBundleIdentifier " + bundleId +
                  " is the system's own");

  endIfRunning(device, bundleId);
  DeviceLock lock = device.lock();
  device.reread();
  requireBooted(device);
  checkNotRunning(device, bundleId);
  placeApp(device, source, appName, bundleId);
  return 0;
}

int uninstall(const std::vector<std::string>& args) {
  expectArgs("uninstall", args, 2, 2);
  DeviceEntry device = bootedDevice(args[0]);
  const std::string& bundleId = bundleIdArgument(args[1]);
  if (bundleId == kSpringBoard) throw Failure(bundleId + " is a system app: it stays installed");

  endIfRunning(device, bundleId);
  DeviceLock lock = device.lock();
  DeviceRecord record = device.reread();
  requireBooted(device);
  checkNotRunning(device, bundleId);
  // Not installed is no error, as with simctl: the app is not there afterwards either way.
  removeApp(device, bundleId);
  // Its permissions go with it.
  if (auto privacy = record.settings.find("privacy");
      privacy != record.settings.end() && privacy->is_object() && privacy->contains(bundleId)) {
    privacy->erase(bundleId);
    device.writeRecord(record);
  }
  return 0;
}

int listApps(const std::vector<std::string>& args) {
  expectArgs("listapps", args, 1, 1);
  const DeviceEntry device = bootedDevice(args[0]);
  nlohmann::json apps = nlohmann::json::object();
  apps[std::string(kSpringBoard)] = springBoardInfo();
  if (std::optional<Folder> bundles = bundlesFolder(device)) {
    for (const FolderEntry& e : bundles->entries()) {
      if (e.kind != EntryKind::Folder || !isBundleId(e.name)) continue;
      if (!findInstalledApp(device, e.name)) continue;  // emptied from outside
      apps[e.name] = userAppInfo(checkedApp(device, e.name));
    }
  }
  printJson(apps);
  return 0;
}

int appInfo(const std::vector<std::string>& args) {
  expectArgs("appinfo", args, 2, 2);
  const DeviceEntry device = bootedDevice(args[0]);
  const std::string& bundleId = bundleIdArgument(args[1]);
  printJson(bundleId == kSpringBoard ? springBoardInfo()
                                     : userAppInfo(checkedApp(device, bundleId)));
  return 0;
}

int getAppContainer(const std::vector<std::string>& args) {
  expectArgs("get_app_container", args, 2, 3);
  const DeviceEntry device = bootedDevice(args[0]);
  const std::string& bundleId = bundleIdArgument(args[1]);
  const std::string kind = args.size() == 3 ? args[2] : "app";
  if (bundleId == kSpringBoard)
    throw Failure(bundleId + " is a system app: it has no container on this simulated device");
  const InstalledApp app = checkedApp(device, bundleId);
  if (kind == "app") {
    std::printf("%s\n", absolute(app.bundle.path()).c_str());
  } else if (kind == "data") {
    std::printf("%s\n", absolute(app.dataContainer).c_str());
  } else if (kind == "groups") {
    // One line per app group container; apps here have none.
  } else {
    // A group's identifier: no app here belongs to a group.
    throw Failure(bundleId + " has no group container " + kind);
  }
  return 0;
}

int pbcopy(const std::vector<std::string>& args) {
  expectArgs("pbcopy", args, 1, 1);
  DeviceEntry device = bootedDevice(args[0]);
  std::string contents;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Failure(std::string("cannot read standard input: ") + std::strerror(errno));
    if (n == 0) break;
    if (contents.size() + static_cast<size_t>(n) > kMaxPasteboardBytes)
      throw Failure("the pasteboard holds at most " + std::to_string(kMaxPasteboardBytes >> 20) +
                    " MiB");
    contents.append(buffer, static_cast<size_t>(n));
  }
  DeviceLock lock = device.lock();
  device.reread();
  requireBooted(device);
  folderWithin(device.dataFolder(), kPasteboardFolder, true)->writeFile(kPasteboardFile, contents);
  return 0;
}

int pbpaste(const std::vector<std::string>& args) {
  expectArgs("pbpaste", args, 1, 1);
  const DeviceEntry device = bootedDevice(args[0]);
  std::optional<Folder> folder = folderWithin(device.dataFolder(), kPasteboardFolder, false);
  const std::optional<std::string> contents =
      folder ? folder->findFile(kPasteboardFile, kMaxPasteboardBytes) : std::nullopt;
  if (contents) writeAll(STDOUT_FILENO, *contents, "standard output");
  return 0;
}

int location(const std::vector<std::string>& args) {
  expectArgs("location", args, 2, 3);
  DeviceEntry device = bootedDevice(args[0]);
  const std::string& action = args[1];
  if (action == "clear") {
    expectArgs("location", args, 2, 2);
    changeSettings(device, [](nlohmann::json& s) { s.erase("location"); });
    return 0;
  }
  if (action == "list" || action == "run" || action == "start")
    throw Failure("location " + action + " is not supported on this simulated device");
  if (action != "set") throw UsageError("location", "unknown action \"" + action + "\"");
  if (args.size() != 3) throw UsageError("location", "set needs LATITUDE,LONGITUDE");
  const std::string& where = args[2];
  const size_t comma = where.find(',');
  std::optional<double> latitude, longitude;
  if (comma != std::string::npos) {
    latitude = coordinate(where.substr(0, comma), 90);
    longitude = coordinate(where.substr(comma + 1), 180);
  }
  if (!latitude || !longitude)
    throw UsageError("location", "\"" + where +
                                     "\" is not LATITUDE,LONGITUDE (degrees, -90 to 90 and -180 "
                                     "to 180)");
  changeSettings(device, [&](nlohmann::json& s) {
    s["location"] = {{"latitude", *latitude}, {"longitude", *longitude}};
  });
  return 0;
}

int privacy(const std::vector<std::string>& args) {
  expectArgs("privacy", args, 3, 4);
  DeviceEntry device = bootedDevice(args[0]);
  const std::string& action = args[1];
  if (action != "grant" && action != "revoke" && action != "reset")
    throw UsageError("privacy", "the action is grant, revoke or reset, not \"" + action + "\"");
  const std::vector<std::string> services = privacyServices(args[2]);
  if (action != "reset" && args.size() != 4)
    throw UsageError("privacy", action + " needs the app's BUNDLE identifier");
  const std::optional<std::string> bundleId =
      args.size() == 4 ? std::optional<std::string>(bundleIdArgument(args[3])) : std::nullopt;

  changeSettings(device, [&](nlohmann::json& s) {
    nlohmann::json& all = s["privacy"];
    if (!all.is_object()) all = nlohmann::json::object();
    if (action == "reset") {
      for (auto it = all.begin(); it != all.end(); ++it) {
        if ((bundleId && it.key() != *bundleId) || !it->is_object()) continue;
        for (const std::string& service : services) it->erase(service);
      }
      for (auto it = all.begin(); it != all.end();)
        it = it->is_object() && !it->empty() ? std::next(it) : all.erase(it);
      return;
    }
    nlohmann::json& granted = all[*bundleId];
    if (!granted.is_object()) granted = nlohmann::json::object();
    for (const std::string& service : services)
      granted[service] = action == "grant" ? "granted" : "revoked";
  });
  return 0;
}

int addMedia(const std::vector<std::string>& args) {
  if (args.size() < 2) throw UsageError("addmedia", "missing arguments");
  DeviceEntry device = bootedDevice(args[0]);
  DeviceLock lock = device.lock();
  device.reread();
  requireBooted(device);
  const Folder media = *folderWithin(device.dataFolder(), DeviceSetNames::kMedia, true);
  sweepUnfinished(media);
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& path = args[i];
    // A path the user gave: followed as they meant it, but only a regular file is read (a
    // FIFO would never end).
    const int in = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) throw Failure("cannot read " + path + ": " + std::strerror(errno));
    const UniqueFd input(in);
    struct stat st {};
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode))
      throw Failure(path + " is not a regular file");

    const std::string temp = DeviceSetNames::kNewPrefix + randomHex(8);
    try {
      {
        const UniqueFd out = media.openForWriting(temp, false, 0644);
        char buffer[65536];
        for (;;) {
          ssize_t n = ::read(in, buffer, sizeof buffer);
          if (n < 0 && errno == EINTR) continue;
          if (n < 0) throw Failure("cannot read " + path + ": " + std::strerror(errno));
          if (n == 0) break;
          writeAll(out.get(), {buffer, static_cast<size_t>(n)}, media.pathOf(temp));
        }
        if (fsync(out.get()) != 0)
          throw Failure("cannot write " + media.pathOf(temp) + ": " + std::strerror(errno));
      }
      // Under its own name; a second file of that name becomes NAME-1.EXT, and so on.
      const std::filesystem::path name = std::filesystem::path(path).filename();
      const std::string stem = name.stem().string(), extension = name.extension().string();
      bool placed = false;
      for (int n = 0; !placed && n < 10000; ++n) {
        const std::string candidate = n == 0 ? name.string() : stem + "-" + std::to_string(n) +
                                                                   extension;
        placed = media.rename(temp, candidate, false);
      }
      if (!placed) throw Failure("too many files named " + name.string() + " in " + media.path());
    } catch (...) {
      media.removeTree(temp);
      throw;
    }
  }
  return 0;
}

bool isUiSetting(const std::string& setting) {
  return setting == "content_size" || setting == "increase_contrast";
}

int uiSetting(const DeviceEntry& found, const std::string& setting,
              const std::vector<std::string>& values) {
  if (values.size() > 1) throw UsageError("ui", "unexpected argument \"" + values[1] + "\"");
  DeviceEntry device = found;
  requireBooted(device);
  const bool contentSize = setting == "content_size";
  const std::string fallback = contentSize ? kDefaultContentSize : "disabled";
  auto current = [&](const nlohmann::json& s) {
    auto it = s.find(setting);
    return it != s.end() && it->is_string() ? it->get<std::string>() : fallback;
  };
  if (values.empty()) {
    std::printf("%s\n", current(device.record().settings).c_str());
    return 0;
  }
  const std::string& value = values[0];
  if (contentSize) {
    const auto known = std::find(kContentSizes.begin(), kContentSizes.end(), value);
    if (known == kContentSizes.end() && value != "increment" && value != "decrement") {
      std::string sizes;
      for (const char* s : kContentSizes) sizes += std::string(sizes.empty() ? "" : ", ") + s;
      throw UsageError("ui", "the content size is increment, decrement or one of " + sizes +
                                 ", not \"" + value + "\"");
    }
    changeSettings(device, [&](nlohmann::json& s) {
      std::string size = value;
      if (value == "increment" || value == "decrement") {
        const std::string now = current(s);
        auto at = std::find(kContentSizes.begin(), kContentSizes.end(), now);
        long index = at == kContentSizes.end() ? 3 : at - kContentSizes.begin();
        index += value == "increment" ? 1 : -1;
        index = std::clamp(index, 0L, static_cast<long>(kContentSizes.size()) - 1);
        size = kContentSizes[static_cast<size_t>(index)];
      }
      s[setting] = size;
    });
    return 0;
  }
  if (value != "enabled" && value != "disabled")
    throw UsageError("ui", "increase_contrast is enabled or disabled, not \"" + value + "\"");
  changeSettings(device, [&](nlohmann::json& s) { s[setting] = value; });
  return 0;
}

}  // namespace iossim::apps
