#include "device_set.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <thread>

#include "sim/words.h"
#include "simctl_names.h"
#include "suggestions.h"

namespace iossim {

namespace {

// A record is well under a kilobyte; the settings may grow a little (a pasteboard's text).
constexpr std::size_t kMaxRecord = 1024 * 1024;

std::optional<std::string>& chosenPath() {
  static std::optional<std::string> path;
  return path;
}

std::string defaultSetPath() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
    return std::string(data) + "/iossim/devices";
  const char* home = std::getenv("HOME");
  if (!home || !*home)
    throw Failure("no device set: HOME is not set (set IOSSIM_HOME or give --set PATH)");
  return std::string(home) + "/.local/share/iossim/devices";
}

// Uppercase random UUID, version 4.
std::string newUdid() {
  std::string hex = randomHex(16);
  hex[12] = '4';
  hex[16] = "89ab"[std::strtol(hex.substr(16, 1).c_str(), nullptr, 16) & 3];
  for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20);
}

std::string upper(std::string word) {
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}

[[noreturn]] void badField(const std::string& key, const std::string& what) {
  throw std::runtime_error("field \"" + key + "\" " + what);
}

std::string textField(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) badField(key, "is missing");
  if (!it->is_string()) badField(key, "is not a string");
  return it->get<std::string>();
}

template <typename E>
E oneOf(const nlohmann::json& j, const char* key) {
  std::string v = textField(j, key);
  if (auto value = sim::fromWord<E>(v)) return *value;
  badField(key, "is \"" + v + "\", not one this device knows");
}

// Whether `name` is a device of the set: a folder (not a link), named as a UDID, with a
// device.json of some kind.
bool holdsDevice(const Folder& set, const FolderEntry& entry) {
  if (entry.kind != EntryKind::Folder || !isUdid(entry.name)) return false;
  try {
    return set.openFolder(entry.name).kindOf(DeviceSetNames::kRecord).has_value();
  } catch (const Failure&) {
    return false;  // gone meanwhile, or not ours to read
  }
}

}  // namespace

nlohmann::json toJson(const DeviceRecord& r) {
  nlohmann::json j = {
      {"udid", r.udid},
      {"name", r.name},
      {"type", r.type},
      {"device_type", nlohmann::json::parse(sim::toJson(r.deviceType))},
      {"runtime", r.runtime},
      {"state", sim::wordOf(r.state)},
      {"appearance", sim::wordOf(r.appearance)},
      {"orientation", sim::wordOf(r.orientation)},
      {"window", r.window},
      {"settings", r.settings.is_object() ? r.settings : nlohmann::json::object()},
  };
  if (r.zoom) j["zoom"] = *r.zoom;
  if (r.lastBootedAt) j["last_booted_at"] = *r.lastBootedAt;
  return j;
}

DeviceRecord recordFromJson(const nlohmann::json& j) {
  if (!j.is_object()) throw std::runtime_error("it is not a JSON object");
  DeviceRecord r;
  r.udid = textField(j, "udid");
  r.name = textField(j, "name");
  r.type = textField(j, "type");
  auto type = j.find("device_type");
  if (type == j.end()) badField("device_type", "is missing");
  try {
    r.deviceType = sim::parseDeviceType(type->dump());
  } catch (const std::runtime_error& e) {
    badField("device_type", std::string("is wrong: ") + e.what());
  }
  r.runtime = textField(j, "runtime");
  r.state = oneOf<DeviceState>(j, "state");
  r.appearance = oneOf<sim::Appearance>(j, "appearance");
  r.orientation = oneOf<sim::DeviceOrientation>(j, "orientation");
  auto window = j.find("window");
  if (window == j.end() || !window->is_boolean()) badField("window", "is not true or false");
  r.window = window->get<bool>();
  if (auto zoom = j.find("zoom"); zoom != j.end()) {
    if (!zoom->is_number()) badField("zoom", "is not a number");
    r.zoom = zoom->get<double>();
  }
  if (j.contains("last_booted_at")) r.lastBootedAt = textField(j, "last_booted_at");
  auto settings = j.find("settings");
  if (settings == j.end() || !settings->is_object()) badField("settings", "is not an object");
  r.settings = *settings;
  return r;
}

std::string isoTimestamp() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm utc{};
  gmtime_r(&now.tv_sec, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                now.tv_nsec / 1000000);
  return text;
}

bool isUdid(const std::string& word) {
  if (word.size() != 36) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (word[i] == '-')) return false;
    if (!dash && !std::isxdigit(static_cast<unsigned char>(word[i]))) return false;
  }
  return true;
}

std::optional<Folder> folderWithin(const Folder& base, const std::string& path, bool create) {
  std::optional<Folder> at = base;
  size_t start = 0;
  while (at && start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(start, end - start);
    at = create ? std::optional<Folder>(at->openFolder(name, true)) : at->findFolder(name);
    start = end + 1;
  }
  return at;
}

void sweepUnfinished(const Folder& folder) {
  for (const FolderEntry& e : folder.entries())
    if (e.name.rfind(DeviceSetNames::kNewPrefix, 0) == 0 ||
        e.name.rfind(DeviceSetNames::kGonePrefix, 0) == 0)
      folder.removeTree(e.name);
}

// ---- DeviceEntry ----

DeviceEntry::DeviceEntry(Folder folder, std::string udid)
    : folder_(std::move(folder)), udid_(std::move(udid)) {
  try {
    reread();
  } catch (const Failure&) {
    // Kept in damage_: the device is listed, and refused by what needs its record.
  }
}

const DeviceRecord& DeviceEntry::record() const {
  if (!record_) throw Failure(damage_);
  return *record_;
}

const DeviceRecord& DeviceEntry::reread() {
  record_.reset();
  damage_.clear();
  try {
    const std::string text = folder_.readFile(kRecord, kMaxRecord);
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) throw std::runtime_error("it is not JSON");
    DeviceRecord r = recordFromJson(j);
    if (r.udid != udid_) throw std::runtime_error("it names another device, " + r.udid);
    record_ = std::move(r);
  } catch (const std::exception& e) {
    damage_ = "the record of device " + udid_ + " is damaged: " + e.what();
    throw Failure(damage_);
  }
  return *record_;
}

void DeviceEntry::writeRecord(const DeviceRecord& record) {
  folder_.writeFile(kRecord, toJson(record).dump(2) + "\n");
  record_ = record;
  damage_.clear();
}

const DeviceRecord& DeviceEntry::update(const std::function<void(DeviceRecord&)>& change,
                                        std::chrono::milliseconds wait) {
  DeviceLock held = lock(wait);
  DeviceRecord r = reread();
  change(r);
  writeRecord(r);
  return *record_;
}

DeviceLock DeviceEntry::lock(std::chrono::milliseconds wait) const {
  // Only its lock matters: never truncated or written.
  UniqueFd fd = folder_.openForWriting(kLock, true);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR)
      throw Failure("cannot lock " + folder_.pathOf(kLock) + ": " + std::strerror(errno));
    if (std::chrono::steady_clock::now() >= deadline)
      throw DeviceBusy("device " + label() + " is busy: another iossim command holds its lock");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return DeviceLock(std::move(fd));
}

bool DeviceEntry::lockedElsewhere() const {
  try {
    UniqueFd fd = folder_.openForWriting(kLock, true);
    return flock(fd.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  } catch (const Failure&) {
    return false;
  }
}

Folder DeviceEntry::dataFolder() const { return folder_.openFolder(kData, true); }
Folder DeviceEntry::logsFolder() const { return folder_.openFolder(kLogs, true); }

std::string DeviceEntry::label() const {
  return record_ ? record_->name + " (" + udid_ + ")" : udid_;
}

// ---- DeviceSet ----

void DeviceSet::setChosenPath(std::optional<std::string> path) { chosenPath() = std::move(path); }

void DeviceSet::checkName(const std::string& name) {
  if (name.empty()) throw Failure("a device's name must not be empty");
  if (name.size() > 255) throw Failure("a device's name is at most 255 bytes long");
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f)
      throw Failure("a device's name must not hold control characters (it is one line of list)");
}

DeviceSet DeviceSet::open(const std::optional<std::string>& given) {
  std::string path;
  if (given) {
    path = *given;
  } else if (chosenPath()) {
    path = *chosenPath();
  } else if (const char* home = std::getenv("IOSSIM_HOME"); home && *home) {
    path = home;
  } else {
    path = defaultSetPath();
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) throw Failure("an empty path names no device set");

  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT)
      throw Failure("cannot open the device set " + path + ": " + std::strerror(errno));
    // A new set: made with its default devices beside where it goes, then put there in one
    // rename, so nobody sees it half made and two first uses at once make one set.
    const auto slash = path.rfind('/');
    const std::string parentPath =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    Folder parent = Folder::openPath(parentPath, true);
    const std::string temporary = "." + base + kNewPrefix + randomHex(8);
    try {
      DeviceSet fresh(parent.openFolder(temporary, true));
      for (const sim::DeviceType& type : sim::builtinDeviceTypes()) fresh.create(type.name, type);
      if (!parent.rename(temporary, base, false)) parent.removeTree(temporary);
    } catch (...) {
      parent.removeTree(temporary);
      throw;
    }
  }
  Folder folder = Folder::openPath(path, false);
  if (fstat(folder.fd(), &st) != 0)
    throw Failure("cannot open the device set " + path + ": " + std::strerror(errno));
  if (st.st_uid != geteuid()) throw Failure("the device set " + path + " belongs to another user");
  if ((st.st_mode & 022) != 0)
    throw Failure("the device set " + path +
                  " may be changed by other users (chmod go-w it, or give another --set)");
  return DeviceSet(std::move(folder));
}

std::vector<DeviceEntry> DeviceSet::devices() const {
  std::vector<DeviceEntry> found;
  for (const FolderEntry& e : folder_.entries()) {
    if (!holdsDevice(folder_, e)) continue;
    try {
      found.push_back(DeviceEntry(folder_.openFolder(e.name), e.name));
    } catch (const Failure&) {
      // Removed meanwhile.
    }
  }
  auto key = [](const DeviceEntry& d) { return d.damaged() ? d.udid() : d.record().name; };
  std::sort(found.begin(), found.end(), [&](const DeviceEntry& a, const DeviceEntry& b) {
    if (key(a) != key(b)) return key(a) < key(b);
    return a.udid() < b.udid();
  });
  return found;
}

std::vector<DeviceEntry> DeviceSet::booted() const {
  std::vector<DeviceEntry> all = devices();
  std::vector<DeviceEntry> up;
  for (DeviceEntry& d : all)
    if (!d.damaged() && d.record().booted()) up.push_back(std::move(d));
  std::stable_sort(up.begin(), up.end(), [](const DeviceEntry& a, const DeviceEntry& b) {
    return a.record().lastBootedAt.value_or("") < b.record().lastBootedAt.value_or("");
  });
  return up;
}

DeviceEntry DeviceSet::find(const std::string& word) const {
  if (word == "booted") {
    auto up = booted();
    if (up.empty()) throw Failure(kNoneBooted);
    return std::move(up.front());
  }
  if (isUdid(word)) {
    const std::string udid = upper(word);
    if (auto kind = folder_.kindOf(udid); kind && holdsDevice(folder_, {udid, *kind}))
      return DeviceEntry(folder_.openFolder(udid), udid);
  }
  std::vector<std::string> known = {"booted"};
  for (DeviceEntry& d : devices()) {
    if (!d.damaged() && d.record().name == word) return std::move(d);
    known.push_back(d.udid());
    if (!d.damaged()) known.push_back(d.record().name);
  }
  // simctl's words first: clients match them.
  throw Failure("Invalid device: " + word + didYouMean(word, known));
}

DeviceEntry DeviceSet::create(const std::string& name, const sim::DeviceType& type) {
  checkName(name);
  DeviceRecord r;
  r.udid = newUdid();
  r.name = name;
  r.type = simctl::deviceTypeIdentifier(type);
  r.deviceType = type;
  r.runtime = simctl::kRuntimeIdentifier;
  return place(r, [](const Folder& made) { made.openFolder(kData, true); });
}

DeviceEntry DeviceSet::clone(const DeviceEntry& source, const std::string& name) {
  checkName(name);
  DeviceEntry from = source;
  DeviceLock held = from.lock();
  DeviceRecord r = from.reread();
  if (r.booted()) throw Failure("Unable to clone device in current state: Booted");
  r.udid = newUdid();
  r.name = name;
  r.lastBootedAt.reset();
  return place(r, [&](const Folder& made) { made.copyTreeFrom(from.dataFolder(), kData); });
}

DeviceEntry DeviceSet::place(const DeviceRecord& r,
                             const std::function<void(const Folder& made)>& makeData) {
  const std::string temporary = kNewPrefix + randomHex(8);
  try {
    Folder made = folder_.openFolder(temporary, true);
    makeData(made);
    made.openFolder(kLogs, true);
    made.writeFile(kRecord, toJson(r).dump(2) + "\n");
    if (!folder_.rename(temporary, r.udid, false))
      throw Failure("cannot create device " + r.udid + " in " + path() + ": the name is taken");
  } catch (...) {
    folder_.removeTree(temporary);
    throw;
  }
  return DeviceEntry(folder_.openFolder(r.udid), r.udid);
}

void DeviceSet::remove(const DeviceEntry& device) {
  DeviceEntry d = device;
  std::optional<DeviceLock> held;
  try {
    held = d.lock();
  } catch (const DeviceBusy&) {
    throw;
  } catch (const Failure&) {
    // A lock that is no file (a FIFO, a link) is held by nobody: the device goes all the same.
  }
  if (!d.damaged()) {
    try {
      if (d.reread().booted()) throw Failure("Unable to delete device in current state: Booted");
    } catch (const Failure&) {
      if (!d.damaged()) throw;
    }
  }
  const std::string gone = kGonePrefix + randomHex(8);
  if (!folder_.rename(d.udid(), gone, false)) throw Failure("Invalid device: " + d.udid());
  folder_.removeTree(gone);
}

void DeviceSet::erase(DeviceEntry& device) {
  DeviceLock held = device.lock();
  DeviceRecord r = device.reread();
  if (r.booted()) throw Failure("Unable to erase contents and settings in current state: Booted");
  // Each folder renamed away first, so what is left after a failure is the old one or none,
  // and a new empty one is made in its place.
  for (const char* name : {kData, kLogs}) {
    const std::string gone = kGonePrefix + randomHex(8);
    device.folder().rename(name, gone, false);
    device.folder().openFolder(name, true);
    device.folder().removeTree(gone);
  }
  for (const char* name : {kApp, kSocket}) device.folder().removeTree(name);
  DeviceRecord fresh;
  fresh.udid = r.udid;
  fresh.name = r.name;
  fresh.type = r.type;
  fresh.deviceType = r.deviceType;
  fresh.runtime = r.runtime;
  device.writeRecord(fresh);
}

void DeviceSet::rename(DeviceEntry& device, const std::string& name) {
  checkName(name);
  device.update([&](DeviceRecord& r) { r.name = name; });
}

}  // namespace iossim
