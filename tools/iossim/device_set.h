// The device set: a lasting folder of devices, one folder per device named by its UDID.
//
//   SET/<UDID>/device.json   the record (DeviceRecord), replaced atomically
//              lock          flock'ed while the record or the device's state changes
//              device.sock   the running app's control socket
//              app.json      the running app
//              data/         the device's data, kept until erase
//              logs/         its apps' console logs
//
// SET is `--set PATH` (given before the subcommand), else $IOSSIM_HOME, else
// ${XDG_DATA_HOME:-$HOME/.local/share}/iossim/devices. A set iossim makes itself starts with one
// Shutdown device per built-in type; one that existed is used as it is. An entry of the set
// is a device when it is a folder (not a link to one) named as a UDID; one whose device.json is
// missing is ignored, one whose device.json cannot be read (not a regular file, not a record)
// is a damaged device: listed as unavailable, refused by every command but delete.
//
// Everything inside goes through Folder (safe_files.h): no link is followed, no FIFO opened.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "device_set_names.h"
#include "errors.h"
#include "safe_files.h"
#include "sim/device_type.h"
#include "sim/words.h"

namespace iossim {

// Whether a device of the set is up, in simctl's words.
enum class DeviceState { Shutdown, Booted };

}  // namespace iossim

template <>
struct sim::Words<iossim::DeviceState> {
  static constexpr std::array<std::pair<iossim::DeviceState, std::string_view>, 2> table{{
      {iossim::DeviceState::Shutdown, "Shutdown"},
      {iossim::DeviceState::Booted, "Booted"},
  }};
};

namespace iossim {

// The device's record (device.json).
struct DeviceRecord {
  std::string udid;
  std::string name;
  std::string type;             // the device type's identifier (simctl::deviceTypeIdentifier)
  sim::DeviceType deviceType;   // the type itself, so one read from a file keeps working
  std::string runtime;          // the runtime's identifier
  DeviceState state = DeviceState::Shutdown;
  sim::Appearance appearance = sim::Appearance::Light;
  sim::DeviceOrientation orientation = sim::DeviceOrientation::Portrait;
  bool window = false;         // booted into a window on $DISPLAY
  std::optional<double> zoom;  // the window's zoom; empty: fit the screen
  std::optional<std::string> lastBootedAt;  // isoTimestamp() of the last boot
  // Small per-device state of the commands that keep some (pbcopy, location, privacy, ...),
  // each under a key of its own. Always an object.
  nlohmann::json settings = nlohmann::json::object();

  bool booted() const { return state == DeviceState::Booted; }
};

nlohmann::json toJson(const DeviceRecord& record);
// Throws std::runtime_error, one line naming the field, for anything but a whole record.
DeviceRecord recordFromJson(const nlohmann::json& json);

// Now, as ISO 8601 UTC with milliseconds ("2026-12-17T19:40:16.123Z"): for last_booted_at, so
// that of two devices the one booted first sorts first.
std::string isoTimestamp();

// Whether `word` has a UDID's form (8-4-4-4-12 hex digits; iossim makes them uppercase).
bool isUdid(const std::string& word);

// Thrown by DeviceEntry::lock() when another command holds the lock for the whole wait.
struct DeviceBusy : Failure {
  using Failure::Failure;
};

// Holds a device's lock (flock LOCK_EX on SET/<UDID>/lock) until it goes.
class DeviceLock {
 public:
  DeviceLock(DeviceLock&&) noexcept = default;
  DeviceLock& operator=(DeviceLock&&) noexcept = default;

 private:
  friend class DeviceEntry;
  explicit DeviceLock(UniqueFd fd) : fd_(std::move(fd)) {}
  UniqueFd fd_;
};

// One device of the set (an entry of its folder): its folder and its record as last read. Not
// the device itself (sim::Device, in the app's process), which iossim reaches through its socket.
class DeviceEntry : public DeviceSetNames {
 public:
  const std::string& udid() const { return udid_; }
  const Folder& folder() const { return folder_; }

  // The record as last read (when the device was found, or by reread()). Throws Failure "the
  // record of device UDID is damaged: ..." for a damaged device.
  const DeviceRecord& record() const;
  bool damaged() const { return !record_; }
  // What is wrong with a damaged device's record; empty otherwise.
  const std::string& damage() const { return damage_; }
  // Reads the record again (do so under lock() before changing it) and returns it.
  const DeviceRecord& reread();
  // Replaces the record atomically; hold lock() across the read and the write.
  void writeRecord(const DeviceRecord& record);
  // lock(), reread(), `change`, writeRecord(): the record's read-modify-write in one. Returns
  // the record written.
  const DeviceRecord& update(const std::function<void(DeviceRecord&)>& change,
                             std::chrono::milliseconds wait = std::chrono::seconds(2));

  // Waits at most `wait` for the device's lock, then throws DeviceBusy "device NAME (UDID) is
  // busy: another iossim command holds its lock" (a boot holds it for up to 30 s). A lock that
  // is not a regular file (a FIFO, a link) is refused with an error naming it.
  DeviceLock lock(std::chrono::milliseconds wait = std::chrono::seconds(2)) const;
  // Whether another command holds the lock now.
  bool lockedElsewhere() const;

  // data/ and logs/, made if missing.
  Folder dataFolder() const;
  Folder logsFolder() const;
  std::string dataPath() const { return folder_.pathOf(kData); }
  std::string logsPath() const { return folder_.pathOf(kLogs); }
  // Where the running app's control socket is (an AF_UNIX path: keep the set's path short).
  std::string socketPath() const { return folder_.pathOf(kSocket); }

  // "NAME (UDID)", or the UDID alone for a damaged device: for messages.
  std::string label() const;

 private:
  friend class DeviceSet;
  DeviceEntry(Folder folder, std::string udid);
  Folder folder_;
  std::string udid_;
  std::optional<DeviceRecord> record_;
  std::string damage_;
};

// What `booted` with no device booted fails with: simctl's words first, as clients match them,
// then how to boot one.
inline constexpr char kNoneBooted[] =
    "No devices are booted. `iossim boot DEVICE` boots one; `iossim list devices` lists them.";

// The folder at `path` ('/'-separated names) inside `base`, each level made if missing when
// `create`; nothing when a level is missing and not `create`.
std::optional<Folder> folderWithin(const Folder& base, const std::string& path, bool create);

// Removes what a command ended before finishing left in `folder` (.new-*, .gone-*); under the
// device's lock, so nothing of the kind is in progress.
void sweepUnfinished(const Folder& folder);

class DeviceSet : public DeviceSetNames {
 public:
  // The set at `path`; without one, the --set of the command line (setChosenPath), else
  // $IOSSIM_HOME, else the default. Made (0700, with its parents) when missing, filled with
  // the default devices in a folder beside it first and renamed into place, so two first uses
  // at once make one set. Throws Failure when it is not a folder, belongs to another user or
  // others may write to it.
  static DeviceSet open(const std::optional<std::string>& path = std::nullopt);
  // The --set PATH given before the subcommand, for open() without a path.
  static void setChosenPath(std::optional<std::string> path);

  const Folder& folder() const { return folder_; }
  const std::string& path() const { return folder_.path(); }

  // Every device, damaged ones included, by name then UDID.
  std::vector<DeviceEntry> devices() const;
  // By a DEVICE word: a UDID (any case), "booted" (the booted device booted first: earliest
  // last_booted_at, then UDID), or a name (the first in devices()' order). A damaged device is
  // found by its UDID only. Throws Failure "Invalid device: WORD".
  DeviceEntry find(const std::string& word) const;
  // Every booted device, booted first first.
  std::vector<DeviceEntry> booted() const;

  // A new Shutdown device with a fresh UDID, built under .new-<random> and renamed into place.
  DeviceEntry create(const std::string& name, const sim::DeviceType& type);
  // A new Shutdown device of `source`'s type and settings, with a copy of its data. `source`
  // is locked meanwhile and must be Shutdown ("Unable to clone device in current state:
  // Booted").
  DeviceEntry clone(const DeviceEntry& source, const std::string& name);
  // Under its lock: renamed away to .gone-<random> (so it is gone at once), then removed, never
  // following a link in it. A damaged device too (also when its lock cannot be taken because
  // it is not a file); a booted one is refused ("Unable to delete device in current state:
  // Booted").
  void remove(const DeviceEntry& device);
  // Under its lock: the device's data and logs removed and made again empty, its settings,
  // appearance, orientation and window back to new; name, type and UDID kept. A booted one is
  // refused ("Unable to erase contents and settings in current state: Booted").
  void erase(DeviceEntry& device);
  void rename(DeviceEntry& device, const std::string& name);

  // Throws Failure when `name` cannot name a device: empty, longer than 255 bytes, or holding a
  // control character (a name is one line of `list`).
  static void checkName(const std::string& name);

 private:
  explicit DeviceSet(Folder folder) : folder_(std::move(folder)) {}
  // Builds the device of `r` under .new-<random> (its data by `makeData`, its logs, its record)
  // and renames it into place, so it appears whole or not at all.
  DeviceEntry place(const DeviceRecord& r, const std::function<void(const Folder& made)>& makeData);
  Folder folder_;
};

}  // namespace iossim
