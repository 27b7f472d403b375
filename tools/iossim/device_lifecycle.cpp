#include "device_lifecycle.h"

#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app_process.h"
#include "child_environment.h"
#include "errors.h"
#include "sim/control_client.h"
#include "sim/device_config.h"
#include "x_display.h"

extern char** environ;

namespace iossim {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto kFirstFrameTimeout = 30s;

std::string absolutePath(const std::string& path) { return fs::absolute(path).lexically_normal(); }

// The project's hello app, found from where iossim itself is: the build places the two at a
// fixed relative distance (IOSSIM_DEFAULT_APP, computed by CMake).
std::string defaultApp() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) throw Failure("cannot find iossim's own executable: " + ec.message());
  return (self.parent_path() / IOSSIM_DEFAULT_APP).lexically_normal();
}

std::string resolveApp(const BootOptions& o) {
  if (o.app) {
    std::string app = absolutePath(*o.app);
    if (!fs::is_regular_file(app)) throw Failure("no app binary at " + app);
    return app;
  }
  std::string app = defaultApp();
  if (!fs::is_regular_file(app))
    throw Failure("the default app " + app +
                  " is not built (build the hello target, or name an "
                  "APP)");
  return app;
}

sim::DeviceType resolveDeviceType(const BootOptions& o) {
  if (o.deviceFile) {
    std::ifstream in(*o.deviceFile);
    if (!in) throw Failure("cannot read the device file " + *o.deviceFile);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
      return sim::parseDeviceType(text);
    } catch (const std::exception& e) {
      throw Failure("the device file " + *o.deviceFile + " is not a device type: " + e.what());
    }
  }
  if (o.deviceName) {
    if (auto type = sim::findDeviceType(*o.deviceName)) return *type;
    throw Failure("no device type is named \"" + *o.deviceName + "\" (see iossim list)");
  }
  return sim::defaultDeviceType();
}

// The container the app's Documents directory lives in. Ours is emptied at each boot; a named
// one is used as it is, only given a Documents folder if it has none.
std::string prepareContainer(const StateFolder& folder, const BootOptions& o) {
  std::error_code ec;
  std::string container;
  if (o.container) {
    container = absolutePath(*o.container);
    if (!fs::is_directory(container))
      throw Failure("the container " + container + " is not an existing folder");
  } else {
    container = folder.defaultContainer();
    if (folder.claim(StateFolder::kContainer, StateFolder::Kind::Folder)) {
      for (const auto& entry : fs::directory_iterator(container, ec)) {
        fs::remove_all(entry.path(), ec);
        if (ec) break;
      }
      if (ec) throw Failure("cannot clear the old container " + container + ": " + ec.message());
    }
  }
  fs::create_directories(fs::path(container) / "Documents", ec);
  if (ec) throw Failure("cannot create " + container + "/Documents: " + ec.message());
  return container;
}

// A log named by the boot is written as told; the default one in the state folder must be ours.
std::string logPath(const StateFolder& folder, const std::optional<std::string>& named,
                    const char* defaultName) {
  if (named) return absolutePath(*named);
  folder.claim(defaultName, StateFolder::Kind::File);
  return folder.at(defaultName);
}

std::string lastLineOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  std::streamoff from = size > 4096 ? size - 4096 : 0;
  in.seekg(from);
  std::string tail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
  auto newline = tail.rfind('\n');
  return newline == std::string::npos ? tail : tail.substr(newline + 1);
}

std::string withLastErrorLine(const BootRecord& r) {
  std::string line = lastLineOf(r.stderrPath);
  return line.empty() ? "" : "; its last stderr line: " + line;
}

long long monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

std::vector<std::string> inheritedEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
  return env;
}

// A socket is only a name for a device that is no longer there; anything else of its name is
// left alone (the device then refuses to bind it, and says so).
void removeSocket(const StateFolder& folder) {
  struct stat st {};
  if (lstat(folder.socketPath().c_str(), &st) == 0 && S_ISSOCK(st.st_mode) &&
      unlink(folder.socketPath().c_str()) != 0 && errno != ENOENT)
    throw Failure("cannot remove " + folder.socketPath() + ": " + std::strerror(errno));
}

void clearBoot(const StateFolder& folder) {
  removeSocket(folder);
  folder.removeMade(StateFolder::kRecord);
}

// Holds the state folder, or says why another command has it: only a boot or a launch keeps it
// for long, while it waits for the app's first frame.
StateLock lockState(const StateFolder& folder) {
  try {
    return StateLock(folder);
  } catch (const StateBusy&) {
    throw Failure(kBooting);
  }
}

// Signals that would end iossim between starting the app and recording it, leaving a process
// nothing knows of, wait until the record is written.
class DeferredInterrupts {
 public:
  DeferredInterrupts() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, signal);
    sigprocmask(SIG_BLOCK, &set, &saved_);
  }
  ~DeferredInterrupts() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  DeferredInterrupts(const DeferredInterrupts&) = delete;
  DeferredInterrupts& operator=(const DeferredInterrupts&) = delete;

 private:
  sigset_t saved_;
};

void waitForFirstFrame(const StateFolder& folder, const BootRecord& record,
                       std::chrono::steady_clock::time_point deadline) {
  sim::ControlClient device(folder.socketPath());
  for (;;) {
    if (auto ended = reapIfEnded(record.pid))
      throw Failure("the app " + *ended + " before its first frame" + withLastErrorLine(record));
    try {
      const sim::reply::Reply status = device.request(sim::command::Status{}, 2s);
      if (const auto* s = std::get_if<sim::DeviceStatus>(&status); s && s->frames >= 1) return;
    } catch (const std::exception&) {
      // Not listening yet, or busy launching: ask again.
    }
    if (std::chrono::steady_clock::now() >= deadline)
      throw Failure("the app presented no frame within 30 s and was stopped" +
                    withLastErrorLine(record));
    // A request waits while the device is busy launching, so asking often costs it little; the
    // first frame is seen within a few ms of its present.
    std::this_thread::sleep_for(2ms);
  }
}

// Spawns the app for `record`, records it, and waits for its first frame, all within the boot's
// 30 s. `forBoot` decides what a failure leaves: nothing booted (boot), or a booted device
// whose app is not running. Either way no app is left running.
void startApp(const StateFolder& folder, BootRecord& record, bool forBoot) {
  const auto deadline = std::chrono::steady_clock::now() + kFirstFrameTimeout;
  auto cleanUp = [&] {
    try {
      if (forBoot) {
        clearBoot(folder);
      } else {
        removeSocket(folder);
      }
    } catch (const Failure&) {
      // The failure that got us here is the one to report.
    }
  };
  removeSocket(folder);  // left by an app that ended without cleaning up
  AppLaunch launch;
  launch.app = record.app;
  launch.stdoutPath = record.stdoutPath;
  launch.stderrPath = record.stderrPath;
  launch.truncateLogs = forBoot;
  launch.deadline = deadline;
  sim::DeviceConfig device;
  device.type = record.device;
  device.dark = record.appearance == "dark";
  device.orientation =
      sim::parseOrientation(record.orientation).value_or(sim::DeviceOrientation::Portrait);
  device.container = record.container;
  device.socketPath = folder.socketPath();
  device.window = record.window;
  if (record.window) device.zoom = record.zoom;
  Console console;
  try {
    if (record.window) checkDisplay();
    console = openConsole(launch);
  } catch (const Failure&) {
    cleanUp();
    throw;
  }
  // Taken once the logs are open: a FIFO's wait for its reader is not the app's launch time.
  device.spawnNs = monotonicNs();
  std::vector<std::pair<std::string, std::string>> settings = sim::launchEnvironment(device);
  // The GPU driver's shader cache stays with the device, not in the user's home; Mesa keeps it
  // in mesa_shader_cache below this folder. A cache handed over by the user wins.
  if (!std::getenv("IOSSIM_CHILD_MESA_SHADER_CACHE_DIR"))
    settings.emplace_back("MESA_SHADER_CACHE_DIR", folder.path());
  launch.environment = childEnvironment(inheritedEnvironment(), settings);
  std::optional<DeferredInterrupts> deferred(std::in_place);
  try {
    record.pid = spawnApp(launch, console);
  } catch (const Failure&) {
    cleanUp();
    throw;
  }
  try {
    record.startTicks = processStartTicks(record.pid).value_or(0);
    writeBootRecord(folder, record);
    deferred.reset();
    waitForFirstFrame(folder, record, deadline);
  } catch (const std::exception& e) {
    // Told it will terminate (SIGTERM), then killed after the grace period.
    try {
      stopApp(record.pid, record.startTicks);
    } catch (const Failure&) {
      // Reported below with the failure that ended the boot.
    }
    cleanUp();
    throw Failure(e.what());
  }
}

}  // namespace

void bootDevice(const StateFolder& folder, const BootOptions& o) {
  sim::DeviceType type = resolveDeviceType(o);
  std::string app = resolveApp(o);
  // The device binds the socket; a path beyond sun_path's 108 bytes could never be reached.
  if (folder.socketPath().size() >= 108)
    throw Failure("the state folder's path is too long for a socket: " + folder.path());

  StateLock lock = lockState(folder);
  if (auto booted = readBootRecord(folder.recordPath()))
    throw Failure("a device is already booted: " + booted->device.name + " (pid " +
                  std::to_string(booted->pid) + "); `iossim shutdown` first");
  BootRecord record;
  record.device = type;
  record.appearance = o.appearance;
  record.orientation = o.orientation;
  record.window = o.window;
  record.zoom = o.zoom;
  record.app = app;
  record.container = prepareContainer(folder, o);
  record.stdoutPath = logPath(folder, o.stdoutPath, StateFolder::kStdout);
  record.stderrPath = logPath(folder, o.stderrPath, StateFolder::kStderr);
  startApp(folder, record, true);
}

void relaunchApp(const StateFolder& folder) {
  StateLock lock = lockState(folder);
  auto record = readBootRecord(folder.recordPath());
  if (!record) throw Failure("no device is booted");
  if (isRunning(record->pid, record->startTicks)) return;  // another launch got there first
  startApp(folder, *record, false);
}

void shutdownDevice(const StateFolder& folder) {
  StateLock lock = lockState(folder);
  std::optional<BootRecord> record;
  try {
    record = readBootRecord(folder.recordPath());
  } catch (const Failure&) {
    // A damaged record names no process we could end; clearing it is all that is left to do.
    clearBoot(folder);
    throw Failure("the boot record was damaged and has been cleared; its app may still run");
  }
  if (!record) throw Failure("no device is booted");
  stopApp(record->pid, record->startTicks);
  clearBoot(folder);
}

}  // namespace iossim
