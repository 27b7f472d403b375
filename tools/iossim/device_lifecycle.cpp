#include "device_lifecycle.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "app_bundle.h"
#include "app_process.h"
#include "child_environment.h"
#include "errors.h"
#include "installed_apps.h"
#include "sim/device_config.h"
#include "sim/unix_address.h"
#include "simctl_names.h"
#include "terminal_text.h"
#include "x_display.h"

extern char** environ;

namespace iossim {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kFirstFrameTimeout = 30s;
constexpr std::size_t kMaxAppRecord = 64 * 1024;

// ---- app.json ----

std::optional<AppRecord> readAppRecord(const DeviceEntry& device) {
  std::optional<std::string> text;
  try {
    text = device.folder().findFile(DeviceEntry::kApp, kMaxAppRecord);
  } catch (const Failure&) {
    return std::nullopt;  // not a file iossim wrote: it names no process to trust
  }
  if (!text) return std::nullopt;
  try {
    const auto j = nlohmann::json::parse(*text);
    AppRecord r;
    r.bundleId = j.at("bundle_id").get<std::string>();
    r.pid = j.at("pid").get<int>();
    r.startTicks = j.at("start_ticks").get<unsigned long long>();
    r.executable = j.at("executable").get<std::string>();
    r.launchId = j.at("launch_id").get<std::string>();
    r.stdoutPath = j.at("stdout").get<std::string>();
    r.stderrPath = j.at("stderr").get<std::string>();
    return r;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void writeAppRecord(const DeviceEntry& device, const AppRecord& r) {
  const nlohmann::json j = {{"bundle_id", r.bundleId},   {"pid", r.pid},
                            {"start_ticks", r.startTicks}, {"executable", r.executable},
                            {"launch_id", r.launchId},   {"stdout", r.stdoutPath},
                            {"stderr", r.stderrPath}};
  device.folder().writeFile(DeviceEntry::kApp, j.dump(2) + "\n");
}

bool sameExecutable(int pid, const std::string& executable) {
  const std::string exe = processExecutable(pid);
  return exe == executable || exe == executable + " (deleted)";
}

// Whether the process is the launch `r` on the device `udid`: its environment (as exec gave it)
// names both. Any process started for the device (`iossim spawn`) has the UDID; only the
// launched app (and what it starts) has the launch's random id.
bool isLaunch(const AppRecord& r, const std::string& udid) {
  if (r.launchId.empty()) return false;
  const int pid = r.pid;
  UniqueFd fd(open(("/proc/" + std::to_string(pid) + "/environ").c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return false;
  std::string env(1, '\0');
  char buffer[65536];
  for (ssize_t n; env.size() < (1u << 20) && (n = read(fd.get(), buffer, sizeof buffer)) > 0;)
    env.append(buffer, static_cast<std::size_t>(n));
  const auto has = [&](const std::string& entry) {
    return env.find('\0' + entry + '\0') != std::string::npos;
  };
  return has("SIMULATOR_UDID=" + udid) &&
         has(std::string(kLaunchIdVariable) + "=" + r.launchId);
}

// The recorded process is the app iossim started: a pid above 1, the start time recorded, the
// executable recorded, and the environment of this device and launch.
bool isProven(const DeviceEntry& device, const AppRecord& r) {
  if (r.pid <= 1 || !isRunning(r.pid, r.startTicks)) return false;
  // Between its record and its exec the process still runs iossim: a moment, waited out.
  for (auto until = Clock::now() + 200ms;; std::this_thread::sleep_for(1ms)) {
    if (sameExecutable(r.pid, r.executable)) return isLaunch(r, device.udid());
    if (Clock::now() >= until || !isRunning(r.pid, r.startTicks)) return false;
  }
}

// ---- device.sock ----

// The address of the device's socket: short whatever the set's path (socketAddress).
sockaddr_un addressOf(const DeviceEntry& device) {
  const std::string path = socketAddress(device);
  const std::optional<sockaddr_un> a = sim::unixAddress(path);
  if (!a) throw Failure(sim::tooLongPath(path));
  return *a;
}

// Whether a process holds the socket listening: it accepts (or queues) a connection.
bool socketAnswers(const DeviceEntry& device) {
  UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) return false;
  const sockaddr_un a = addressOf(device);
  if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return true;
  return errno == EAGAIN || errno == EINPROGRESS;  // a full queue: someone listens
}

// Under the device's lock: forgets an app that has gone, and a socket nobody holds. Returns
// whether something answers on the socket still.
bool clearStale(const DeviceEntry& device) {
  if (device.folder().kindOf(DeviceEntry::kApp) && !runningApp(device))
    device.folder().removeTree(DeviceEntry::kApp);
  if (!device.folder().kindOf(DeviceEntry::kSocket)) return false;
  if (socketAnswers(device)) return true;
  device.folder().removeTree(DeviceEntry::kSocket);
  return false;
}

// Bound and listening before the app exists, so the socket answers from then on for as long as
// the app (or, until it hands it over, iossim) holds it.
UniqueFd listenOn(const DeviceEntry& device) {
  UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) throw Failure(std::string("cannot make a control socket: ") + std::strerror(errno));
  const sockaddr_un a = addressOf(device);
  const mode_t mask = umask(0177);  // the owner's only, as its folder
  const int bound = bind(fd.get(), reinterpret_cast<const sockaddr*>(&a), sizeof a);
  const int bindErrno = errno;
  umask(mask);
  if (bound != 0 || listen(fd.get(), SOMAXCONN) != 0)
    throw Failure("cannot listen on " + device.socketPath() + ": " +
                  std::strerror(bound != 0 ? bindErrno : errno));
  return fd;
}

// An app's main thread is reaped before the last of its threads lets the socket go: waits (a
// little) for that, so that no command connects to an app on its way out.
void awaitSocketClosed(const DeviceEntry& device) {
  for (auto until = Clock::now() + 2s; socketAnswers(device) && Clock::now() < until;)
    std::this_thread::sleep_for(1ms);
}

// Asks the app without a record to end, through its socket, and waits until the socket
// refuses and the process that answered on it is gone (its socket goes first, as it exits): no
// process is signalled that iossim cannot prove is its own, it is only waited for.
void endUnrecordedApp(const DeviceEntry& device) {
  std::optional<std::pair<int, unsigned long long>> answering;  // pid and start time
  try {
    const auto reply = askApp(device, sim::command::Status{}, 1s);
    const auto* status = reply ? std::get_if<sim::DeviceStatus>(&*reply) : nullptr;
    if (status && status->pid > 0)
      if (auto ticks = processStartTicks(status->pid)) answering.emplace(status->pid, *ticks);
    sim::ControlClient(socketAddress(device)).request(sim::command::Terminate{}, 2s);
  } catch (const std::exception&) {
    // Whether or not it replied, what counts is that it goes.
  }
  for (auto until = Clock::now() + 5s; socketAnswers(device); std::this_thread::sleep_for(5ms))
    if (Clock::now() >= until)
      throw Failure("an app iossim has no record of answers on " + device.socketPath() +
                    " and did not end when asked to terminate");
  if (answering) waitUntilGone(answering->first, answering->second, 2s);
}

// Ends the app `r` (proven) and forgets it, under the device's lock.
void endApp(DeviceEntry& device, const AppRecord& r) {
  // Its appearance and orientation, changed in its window, stay the device's.
  try {
    if (auto s = askApp(device, sim::command::Status{}, 1s)) {
      if (const auto* status = std::get_if<sim::DeviceStatus>(&*s)) {
        DeviceRecord record = device.reread();
        record.appearance = status->appearance;
        // Mid-rotation the app still reports the orientation it leaves; the record already
        // holds the one it turns to.
        if (!status->transitioning)
          record.orientation = status->orientation;
        device.writeRecord(record);
      }
    }
  } catch (const std::exception&) {
    // The app's state is lost with it; the record keeps what it had.
  }
  stopApp(r.pid, r.startTicks);
  awaitSocketClosed(device);
  device.folder().removeTree(DeviceEntry::kApp);
  clearStale(device);
}

// ---- launching ----

// A launch of the app that runs: back to the foreground (from the background, or active again
// from inactive), answered once the screen shows it; nothing to do when it is active.
void bringToForeground(const DeviceEntry& device) {
  tellUntilShown(device, sim::command::Foreground{true}, "the app in the foreground");
}

std::string lastLineOf(const std::string& path) {
  // Quoted only from a regular file, and only its tail: a FIFO or a device is never read.
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  struct stat st {};
  if (!fd || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
  const off_t from = st.st_size > 4096 ? st.st_size - 4096 : 0;
  std::string tail(static_cast<std::size_t>(st.st_size - from), '\0');
  const ssize_t n = pread(fd.get(), tail.data(), tail.size(), from);
  tail.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
  const auto newline = tail.rfind('\n');
  return newline == std::string::npos ? tail : tail.substr(newline + 1);
}

std::string withLastErrorLine(const AppRecord& r) {
  if (r.stderrPath.empty()) return "";
  const std::string line = lastLineOf(r.stderrPath);
  // The app's words, shown and not obeyed, and cut so that iossim's own stay readable.
  return line.empty() ? "" : "; its last stderr line: " + terminalText(line, kQuoteLimit);
}

long long monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// A launch whose request ended without a reply (`failure`): the app has gone, most likely. Its
// descriptors are closed a moment before it can be reaped.
[[noreturn]] void failedBeforeFirstFrame(const AppRecord& r, const std::string& failure) {
  for (auto until = Clock::now() + 2s; Clock::now() < until; std::this_thread::sleep_for(1ms)) {
    if (auto ended = reapIfEnded(r.pid))
      throw Failure("the app " + r.bundleId + " " + *ended + " before its first frame" +
                    withLastErrorLine(r));
  }
  throw Failure("the app " + r.bundleId + " does not answer: " + failure + withLastErrorLine(r));
}

// The socket listens from before the app runs: the request waits there while the app is busy
// launching, and the app answers it once its first frame is presented. An app that ends first
// closes the socket, which ends the request without a reply.
void waitForFirstFrame(const DeviceEntry& device, const AppRecord& r, Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  sim::reply::Reply answer;
  try {
    answer = sim::ControlClient(socketAddress(device))
                 .request(sim::command::Foreground{true}, std::max(left, 1ms));
  } catch (const sim::ControlTimeout&) {
    throw Failure("the app " + r.bundleId + " presented no frame within 30 s and was stopped" +
                  withLastErrorLine(r));
  } catch (const std::exception& e) {
    failedBeforeFirstFrame(r, e.what());
  }
  if (const auto* error = std::get_if<sim::reply::Error>(&answer))
    throw Failure("the app " + r.bundleId + " did not come to the foreground: " + error->message);
}

// The console of a launch: iossim's own, the files named, or the device's logs/.
Console openConsole(const DeviceEntry& device, const std::string& bundleId, const LaunchOptions& o,
                    AppRecord& r, Clock::time_point deadline) {
  if (o.console) {
    const int out = fcntl(o.consoleOut, F_DUPFD_CLOEXEC, 0);
    const int err = fcntl(o.consoleErr, F_DUPFD_CLOEXEC, 0);
    Console console(out, err);
    if (out < 0 || err < 0)
      throw Failure(std::string("cannot hand iossim's output to the app: ") +
                    std::strerror(errno));
    return console;
  }
  if (o.stdoutPath || o.stderrPath) {
    const auto absolute = [](const std::string& p) { return fs::absolute(p).lexically_normal(); };
    const Folder logs = device.logsFolder();
    r.stdoutPath = o.stdoutPath ? absolute(*o.stdoutPath).string()
                                : logs.pathOf(bundleId + ".stdout.log");
    r.stderrPath = o.stderrPath ? absolute(*o.stderrPath).string()
                                : logs.pathOf(bundleId + ".stderr.log");
    if (o.stdoutPath && o.stderrPath) return openNamedConsole(r.stdoutPath, r.stderrPath, true, deadline);
    // One named, the other in logs/.
    UniqueFd own = logs.openForWriting(bundleId + (o.stdoutPath ? ".stderr.log" : ".stdout.log"),
                                       true);
    Console named = openNamedConsole(o.stdoutPath ? r.stdoutPath : r.stderrPath,
                                     o.stdoutPath ? r.stdoutPath : r.stderrPath, true, deadline);
    const int namedFd = fcntl(named.out(), F_DUPFD_CLOEXEC, 0);
    return o.stdoutPath ? Console(namedFd, own.release()) : Console(own.release(), namedFd);
  }
  // The device's own logs, kept until erase: each launch appends.
  const Folder logs = device.logsFolder();
  r.stdoutPath = logs.pathOf(bundleId + ".stdout.log");
  r.stderrPath = logs.pathOf(bundleId + ".stderr.log");
  UniqueFd out = logs.openForWriting(bundleId + ".stdout.log", true);
  UniqueFd err = logs.openForWriting(bundleId + ".stderr.log", true);
  return Console(out.release(), err.release());
}

// The app as installed; a Failure when it is not.
InstalledApp installedApp(const DeviceEntry& device, const std::string& bundleId) {
  auto installed = findInstalledApp(device, bundleId);
  if (!installed)
    throw Failure("the app " + bundleId + " is not installed on " + device.label() +
                  " (`iossim install` installs it)");
  return std::move(*installed);
}

// The absolute path of the installed app's executable, as its Info.plist names it.
std::string executableOf(const InstalledApp& installed) {
  const AppBundle bundle = readAppBundle(installed.bundle);
  std::error_code ec;
  const std::string executable = fs::canonical(installed.bundle.pathOf(bundle.executable), ec);
  if (ec) throw Failure("cannot find " + installed.bundle.pathOf(bundle.executable) + ": " +
                        ec.message());
  return executable;
}

// What the app `r` starts with: its arguments, the device's environment and this launch's
// settings (its container, the handed socket, the time of its spawn, its launch id), and the
// listening socket `listening`.
AppLaunch appLaunch(const DeviceEntry& device, const InstalledApp& installed,
                    const LaunchOptions& o, const AppRecord& r, int listening) {
  sim::DeviceConfig config;  // the per-launch settings, over the device's
  config.type = device.record().deviceType;
  config.container = installed.dataContainer;
  config.socketFd = kHandedFd;
  config.spawnNs = monotonicNs();
  std::vector<std::pair<std::string, std::string>> settings = deviceEnvironment(device);
  for (const auto& [name, value] : sim::launchEnvironment(config))
    if (name == sim::launch::kContainer || name == sim::launch::kSocketFd ||
        name == sim::launch::kSpawnNs)
      settings.emplace_back(name, value);
  settings.emplace_back(kLaunchIdVariable, r.launchId);

  AppLaunch launch;
  launch.app = r.executable;
  launch.arguments = o.arguments;
  launch.environment = environmentWith(settings);
  launch.handedFd = listening;
  return launch;
}

// Under the device's lock: ends the app that runs there (or one that answers unrecorded), and
// starts the app `r`, recorded before it runs (its pid and start time into `r`). Returns the pid
// of the same app when another launch started it meanwhile (and not terminateRunning).
std::optional<int> startInPlaceOfOthers(DeviceEntry& device, const InstalledApp& installed,
                                        const LaunchOptions& o, const Console& console,
                                        AppRecord& r) {
  DeviceLock lock = device.lock();
  if (!device.reread().booted()) throw Failure("Unable to lookup in current state: Shutdown");
  if (auto running = runningApp(device)) {
    if (running->bundleId == r.bundleId && !o.terminateRunning) {
      bringToForeground(device);
      return running->pid;
    }
    endApp(device, *running);  // one app at a time
  } else if (clearStale(device)) {
    endUnrecordedApp(device);
    clearStale(device);
  }
  UniqueFd listening = listenOn(device);
  try {
    spawnApp(appLaunch(device, installed, o, r, listening.get()), console, [&](int pid) {
      r.pid = pid;
      r.startTicks = processStartTicks(pid).value_or(0);
      writeAppRecord(device, r);
    });
  } catch (...) {
    try {
      device.folder().removeTree(DeviceEntry::kApp);
      listening = UniqueFd();
      clearStale(device);
    } catch (const Failure&) {
      // The failure that got us here is the one to report.
    }
    throw;
  }
  return std::nullopt;
}

// A launch that failed after its start: the app is told it will terminate (SIGTERM), killed
// after the grace period, and forgotten.
void abandonLaunch(DeviceEntry& device, const AppRecord& r) {
  try {
    stopApp(r.pid, r.startTicks);
    awaitSocketClosed(device);
    DeviceLock lock = device.lock();
    if (auto recorded = readAppRecord(device); recorded && recorded->pid == r.pid)
      device.folder().removeTree(DeviceEntry::kApp);
    clearStale(device);
  } catch (const Failure&) {
    // Reported by the caller with the failure that ended the launch.
  }
}

}  // namespace

// ---- what runs ----

std::optional<AppRecord> runningApp(const DeviceEntry& device) {
  auto r = readAppRecord(device);
  if (!r || !isProven(device, *r)) return std::nullopt;
  return r;
}

std::string socketAddress(const DeviceEntry& device) {
  return "/proc/self/fd/" + std::to_string(device.folder().fd()) + "/" + DeviceEntry::kSocket;
}

std::optional<sim::reply::Reply> askApp(const DeviceEntry& device,
                                        const sim::command::Command& request,
                                        std::chrono::milliseconds timeout) {
  sim::reply::Reply answer;
  try {
    answer = sim::ControlClient(socketAddress(device)).request(request, timeout);
  } catch (const sim::ControlUnreachable&) {
    return std::nullopt;
  } catch (const std::exception& e) {
    // An app on its way out (its socket closing as its last threads end) is gone.
    if (!socketAnswers(device)) return std::nullopt;
    throw Failure("the app on " + device.label() + " does not answer: " + e.what());
  }
  if (const auto* error = std::get_if<sim::reply::Error>(&answer)) throw Failure(error->message);
  return answer;
}

void tellUntilShown(const DeviceEntry& device, const sim::command::Command& request,
                    const std::string& what) {
  sim::reply::Reply answer;
  try {
    answer = sim::ControlClient(socketAddress(device)).request(request, kShownWithin);
  } catch (const sim::ControlUnreachable&) {
    return;
  } catch (const sim::ControlTimeout&) {
    throw Failure("the app on " + device.label() + " did not show " + what + " within " +
                  std::to_string(kShownWithin.count()) + " s");
  } catch (const sim::ControlFailure& e) {
    throw Failure("the app on " + device.label() + " does not answer: " + e.what());
  }
  if (const auto* error = std::get_if<sim::reply::Error>(&answer)) throw Failure(error->message);
}

void requireBooted(const DeviceEntry& device) {
  if (!device.record().booted()) throw Failure("Unable to lookup in current state: Shutdown");
}

// ---- boot and shutdown ----

void bootDevice(DeviceEntry& device, const BootOptions& o) {
  DeviceLock lock = device.lock();
  DeviceRecord record = device.reread();
  if (record.booted()) throw Failure("Unable to boot device in current state: Booted");
  if (o.window) checkDisplay();
  clearStale(device);  // what an earlier life left
  record.state = DeviceState::Booted;
  if (o.appearance) record.appearance = *o.appearance;
  if (o.orientation) record.orientation = *o.orientation;
  record.window = o.window;
  record.zoom = o.zoom;
  record.lastBootedAt = isoTimestamp();
  device.writeRecord(record);
}

void shutdownDevice(DeviceEntry& device) {
  DeviceLock lock = device.lock();
  if (!device.reread().booted())
    throw Failure("Unable to shutdown device in current state: Shutdown");
  if (auto app = runningApp(device)) {
    endApp(device, *app);
  } else if (clearStale(device)) {
    endUnrecordedApp(device);
    clearStale(device);
  }
  DeviceRecord record = device.reread();
  record.state = DeviceState::Shutdown;
  device.writeRecord(record);
}

// ---- the environment ----

std::vector<std::pair<std::string, std::string>> deviceEnvironment(const DeviceEntry& device) {
  const DeviceRecord& r = device.record();
  sim::DeviceConfig config;
  config.type = r.deviceType;
  config.appearance = r.appearance;
  config.orientation = r.orientation;
  config.window = r.window;
  if (r.window) config.zoom = r.zoom;
  std::vector<std::pair<std::string, std::string>> env = sim::launchEnvironment(config);
  const Folder data = device.dataFolder();
  data.openFolder("tmp", true);
  env.insert(env.end(), {
                            {"SIMULATOR_UDID", device.udid()},
                            {"SIMULATOR_DEVICE_NAME", r.name},
                            {"SIMULATOR_MODEL_IDENTIFIER", simctl::modelIdentifier(r.deviceType)},
                            {"SIMULATOR_RUNTIME_VERSION", simctl::kRuntimeVersion},
                            {"SIMULATOR_RUNTIME_BUILD_VERSION", simctl::kRuntimeBuild},
                            {"HOME", data.path()},
                            {"TMPDIR", data.pathOf("tmp")},
                        });
  // The GPU driver's shader cache stays with the device, not in the user's home; Mesa keeps it
  // in mesa_shader_cache below this folder. A cache handed over by the user wins.
  if (!std::getenv("IOSSIM_CHILD_MESA_SHADER_CACHE_DIR") &&
      !std::getenv("SIMCTL_CHILD_MESA_SHADER_CACHE_DIR"))
    env.emplace_back("MESA_SHADER_CACHE_DIR", folderWithin(data, "Library/Caches", true)->path());
  return env;
}

std::vector<std::string> environmentWith(
    const std::vector<std::pair<std::string, std::string>>& settings) {
  std::vector<std::string> inherited;
  for (char** e = environ; e && *e; ++e) inherited.emplace_back(*e);
  return childEnvironment(inherited, settings);
}

// ---- launch and terminate ----

int launchApp(DeviceEntry& device, const std::string& bundleId, const LaunchOptions& o) {
  const auto deadline = Clock::now() + kFirstFrameTimeout;
  requireBooted(device);
  const InstalledApp installed = installedApp(device, bundleId);
  AppRecord r;
  r.bundleId = bundleId;
  r.executable = executableOf(installed);
  r.launchId = randomHex(16);

  // Running already: back to the foreground.
  if (auto running = runningApp(device);
      running && running->bundleId == bundleId && !o.terminateRunning) {
    bringToForeground(device);
    return running->pid;
  }
  if (device.record().window) checkDisplay();
  // Opened before the lock is taken: a FIFO's wait for its reader holds no other command up.
  Console console = openConsole(device, bundleId, o, r, deadline);
  if (const auto first = startInPlaceOfOthers(device, installed, o, console, r))
    return *first;  // another launch got there first

  try {
    waitForFirstFrame(device, r, deadline);
  } catch (const std::exception& e) {
    const std::string message = e.what();
    abandonLaunch(device, r);
    throw Failure(message);
  }
  return r.pid;
}

int followAttachedApp(DeviceEntry& device, int pid) {
  const int status = waitPassingSignals(pid);
  try {
    DeviceLock lock = device.lock();
    if (auto recorded = readAppRecord(device); recorded && recorded->pid == pid)
      device.folder().removeTree(DeviceEntry::kApp);
    clearStale(device);
  } catch (const Failure&) {
    // Cleared by the next command that finds it stale.
  }
  return status;
}

void terminateApp(DeviceEntry& device, const std::string& bundleId) {
  requireBooted(device);
  DeviceLock lock = device.lock();
  auto running = runningApp(device);
  if (!running || running->bundleId != bundleId)
    throw Failure("found nothing to terminate: " + bundleId + " is not running on " +
                  device.label());
  endApp(device, *running);
}

}  // namespace iossim
