#include "commands.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <thread>

#include "app_bundle.h"
#include "app_commands.h"
#include "app_process.h"
#include "arguments.h"
#include "device_lifecycle.h"
#include "device_set.h"
#include "errors.h"
#include "png_file.h"
#include "sim/control_client.h"
#include "sim/control_command.h"
#include "sim/control_reply.h"
#include "simctl_names.h"

namespace iossim {

using namespace std::chrono_literals;
namespace command = sim::command;
namespace reply = sim::reply;
namespace fs = std::filesystem;

namespace {

// iossim's own commands (and ui, io): the DEVICE word is optional, first; the words left after
// it are checked by the command before the device is looked up.
struct OnDevice {
  DeviceSet set;
  std::string word;
  std::vector<std::string> args;

  // The device, booted.
  DeviceEntry device() const {
    DeviceEntry d = set.find(word);
    requireBooted(d);
    return d;
  }
};

OnDevice onDevice(std::vector<std::string> args, size_t maxOthers,
                  const std::function<bool(const std::string&)>& isValue = {}) {
  dropEndOfOptions(args);
  DeviceSet set = DeviceSet::open();
  std::string word = takeDeviceWord(set, args, maxOthers, isValue);
  return {std::move(set), std::move(word), std::move(args)};
}

std::string noApp(const DeviceEntry& d) {
  return "no app is running on " + d.label() + "; it is at its home screen (`iossim launch` "
         "starts one)";
}

// The app's reply; a Failure when no app runs there (home screen).
reply::Reply askRunning(const DeviceEntry& d, const command::Command& request,
                        std::chrono::milliseconds timeout = 5s) {
  auto answer = askApp(d, request, timeout);
  if (!answer) throw Failure(noApp(d));
  return *answer;
}

// What the screen shows at home: black, in native pixels, as the device is held.
sim::ScreenFrame homeFrame(const DeviceEntry& d) {
  const DeviceRecord& r = d.record();
  const sim::DeviceOrientation o = r.orientation;
  const int w = static_cast<int>(std::round(r.deviceType.widthPt * r.deviceType.scale));
  const int h = static_cast<int>(std::round(r.deviceType.heightPt * r.deviceType.scale));
  sim::ScreenFrame frame;
  frame.width = sim::isLandscape(o) ? h : w;
  frame.height = sim::isLandscape(o) ? w : h;
  frame.rgba.assign(static_cast<std::size_t>(frame.width) * frame.height * 4, 0);
  for (std::size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 255;
  return frame;
}

void saveScreenshot(const DeviceEntry& d, const std::string& file, bool systemBars = false) {
  sim::ScreenFrame frame;
  try {
    frame = sim::ControlClient(socketAddress(d)).screenshot({systemBars});
  } catch (const sim::ControlUnreachable&) {
    frame = homeFrame(d);
  } catch (const sim::ControlFailure& e) {
    throw Failure(e.what());
  }
  writePng(file, frame);
}

// home, resign, activate: one word to the app.
int forward(const std::string& name, const command::Command& request,
            const std::vector<std::string>& words) {
  OnDevice on = onDevice(words, 0);
  expectArgs(name, on.args, 0);
  const DeviceEntry d = on.device();
  if (!askApp(d, request) && name != "home") throw Failure(noApp(d));
  return 0;  // home at the home screen: nothing to do
}

// A path of the build, found from where iossim itself is: the build places them at a fixed
// relative distance (computed by CMake).
std::string besideIossim(const char* relative) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) throw Failure("cannot find iossim's own executable: " + ec.message());
  return (self.parent_path() / relative).lexically_normal();
}

// The project's hello.app (IOSSIM_DEFAULT_APP).
std::string defaultApp() {
  const std::string app = besideIossim(IOSSIM_DEFAULT_APP);
  if (!fs::is_directory(app))
    throw Failure("the default app " + app + " is not built (build the hello target, or name an "
                  "APP.app)");
  return app;
}

// The first Shutdown device of `type` in the set; one made when there is none.
DeviceEntry firstShutdownOf(const sim::DeviceType& type) {
  DeviceSet set = DeviceSet::open();
  for (DeviceEntry& d : set.devices())
    if (!d.damaged() && !d.record().booted() && d.record().deviceType == type) return std::move(d);
  return set.create(type.name, type);
}

}  // namespace

namespace commands {

int boot(const std::vector<std::string>& words) {
  std::vector<std::string> args = words;
  const BootOptions options = takeBootOptions("boot", args);
  dropEndOfOptions(args);
  if (args.empty()) throw UsageError("boot", "missing DEVICE");
  expectArgs("boot", args, 1);
  DeviceEntry d = DeviceSet::open().find(args[0]);
  bootDevice(d, options);
  return 0;
}

int shutdown(const std::vector<std::string>& args) {
  if (args.empty()) throw UsageError("shutdown", "missing DEVICE");
  expectArgs("shutdown", args, 1);
  DeviceSet set = DeviceSet::open();
  if (args[0] == "all") {
    for (DeviceEntry& d : set.booted()) shutdownDevice(d);
    return 0;
  }
  DeviceEntry d = set.find(args[0]);
  shutdownDevice(d);
  return 0;
}

int bootstatus(const std::vector<std::string>& words) {
  std::vector<std::string> args = words;
  bool bootIt = false;
  for (auto it = args.begin(); it != args.end();) {
    if (*it == "-b") {
      bootIt = true;
      it = args.erase(it);
    } else if (*it == "-d") {
      it = args.erase(it);  // data migration's details: there is none
    } else {
      ++it;
    }
  }
  if (args.empty()) throw UsageError("bootstatus", "missing DEVICE");
  expectArgs("bootstatus", args, 1);
  DeviceEntry d = DeviceSet::open().find(args[0]);
  std::printf("Monitoring boot status for %s.\n", d.label().c_str());
  std::fflush(stdout);
  if (d.reread().booted()) {
    std::printf("Device already booted, nothing to do.\n");
    return 0;
  }
  if (bootIt) {
    bootDevice(d, {});
    std::printf("Device booted.\n");
    return 0;
  }
  // Booted by someone else: the record says when.
  for (auto until = std::chrono::steady_clock::now() + 120s;;) {
    std::this_thread::sleep_for(100ms);
    if (d.reread().booted()) break;
    if (std::chrono::steady_clock::now() >= until)
      throw Failure(d.label() + " did not boot within 120 s");
  }
  std::printf("Device booted.\n");
  return 0;
}

int launch(const std::vector<std::string>& words) {
  std::vector<std::string> args = words;
  std::vector<std::string> options = takeLeadingOptions(kLaunchOptions, args);
  LaunchOptions o;
  o.console = takeSwitch("launch", options, "console");
  o.console = takeSwitch("launch", options, "console-pty") || o.console;
  o.terminateRunning = takeSwitch("launch", options, "terminate-running-process");
  o.stdoutPath = takeOption("launch", options, "stdout");
  o.stderrPath = takeOption("launch", options, "stderr");
  // -w, --wait-for-debugger: no debugger attaches here; --arch: one architecture is all there is.
  if (o.stdoutPath && o.stdoutPath->empty()) throw UsageError("launch", "--stdout needs a FILE");
  if (o.stderrPath && o.stderrPath->empty()) throw UsageError("launch", "--stderr needs a FILE");
  if (o.console && (o.stdoutPath || o.stderrPath))
    throw UsageError("launch", "--console cannot be combined with --stdout or --stderr");
  if (args.size() < 2) throw UsageError("launch", "missing arguments: DEVICE BUNDLE");
  const std::string bundleId = args[1];
  o.arguments.assign(args.begin() + 2, args.end());
  DeviceEntry d = DeviceSet::open().find(args[0]);
  // An attached console is a new process's.
  if (o.console) o.terminateRunning = true;
  const int pid = launchApp(d, bundleId, o);
  std::printf("%s: %d\n", bundleId.c_str(), pid);
  std::fflush(stdout);
  return o.console ? followAttachedApp(d, pid) : 0;
}

int terminate(const std::vector<std::string>& args) {
  if (args.size() < 2) throw UsageError("terminate", "missing arguments: DEVICE BUNDLE");
  expectArgs("terminate", args, 2);
  DeviceEntry d = DeviceSet::open().find(args[0]);
  terminateApp(d, args[1]);
  return 0;
}

int getenv(const std::vector<std::string>& args) {
  if (args.size() < 2) throw UsageError("getenv", "missing arguments: DEVICE NAME");
  expectArgs("getenv", args, 2);
  DeviceEntry d = DeviceSet::open().find(args[0]);
  requireBooted(d);
  const std::string prefix = args[1] + "=";
  for (const std::string& entry : environmentWith(deviceEnvironment(d))) {
    if (entry.rfind(prefix, 0) == 0) {
      std::printf("%s\n", entry.substr(prefix.size()).c_str());
      return 0;
    }
  }
  // Nothing on stdout: a client tells "not set" from an empty value by the line here.
  std::fprintf(stderr, "iossim: %s is not set in the environment of %s\n", args[1].c_str(),
               d.label().c_str());
  return 0;
}

int spawn(const std::vector<std::string>& words) {
  std::vector<std::string> args = words;
  // -s, --standalone, -w, --wait-for-debugger, -a, --arch: all the same here.
  takeLeadingOptions(kSpawnOptions, args);
  if (args.size() < 2) throw UsageError("spawn", "missing arguments: DEVICE PATH");
  DeviceEntry d = DeviceSet::open().find(args[0]);
  requireBooted(d);
  const std::vector<std::string> env = environmentWith(deviceEnvironment(d));
  std::vector<char*> argv, envp;
  for (size_t a = 1; a < args.size(); ++a) argv.push_back(const_cast<char*>(args[a].c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0)
    throw Failure(std::string("cannot spawn: ") + std::strerror(errno));
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
    execvpe(argv[0], argv.data(), envp.data());
    const int e = errno;
    (void)!write(report[1], &e, sizeof e);
    _exit(127);
  }
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    throw Failure(std::string("cannot spawn: ") + std::strerror(errno));
  }
  if (const int childErrno = awaitExec(report[0], pid))
    throw Failure("cannot spawn " + args[1] + ": " + std::strerror(childErrno));
  // Signals to iossim are the program's: passed on to it, our own child.
  return waitPassingSignals(pid);
}

int run(const std::vector<std::string>& words) {
  std::vector<std::string> args = words;
  const BootOptions options = takeBootOptions("run", args);
  const auto typeWord = takeOption("run", args, "device");
  const auto screenshot = takeOption("run", args, "screenshot");
  LaunchOptions launch;
  launch.stdoutPath = takeOption("run", args, "stdout");
  launch.stderrPath = takeOption("run", args, "stderr");
  dropEndOfOptions(args);
  if (args.size() > 1) throw UsageError("run", "more than one APP: " + args[0] + " and " + args[1]);
  if (screenshot && screenshot->empty()) throw UsageError("run", "--screenshot needs a FILE.png");
  // Without one, the build's screen.png (IOSSIM_DEFAULT_SCREENSHOT), where `make run` keeps it.
  const std::string shot = screenshot ? *screenshot : besideIossim(IOSSIM_DEFAULT_SCREENSHOT);
  const std::string app = args.empty() ? defaultApp() : fs::absolute(args[0]).string();
  const sim::DeviceType type = simctl::resolveDeviceType(typeWord.value_or("iPhone 14"));
  const std::string bundleId = readAppBundle(Folder::openPath(app, false)).bundleId;

  DeviceEntry d = firstShutdownOf(type);
  bootDevice(d, options);
  const bool pngOnStdout = shot == "-";
  try {
    if (apps::install({d.udid(), app}) != 0) throw Failure("cannot install " + app);
    if (options.window) {
      // The app's console is shown while the window stays; a PNG on stdout keeps it to itself.
      launch.console = true;
      launch.stdoutPath.reset();
      launch.stderrPath.reset();
      launch.consoleOut = pngOnStdout ? 2 : 1;
    }
    const int pid = launchApp(d, bundleId, launch);
    saveScreenshot(d, shot);
    if (options.window) {
      FILE* notes = pngOnStdout ? stderr : stdout;
      if (!pngOnStdout) std::fprintf(notes, "screen: %s\n", fs::absolute(shot).c_str());
      std::fprintf(notes, "the device is in its window; closing the window shuts it down\n");
      std::fflush(notes);
      const int status = followAttachedApp(d, pid);
      shutdownDevice(d);
      // Closed by the person: done; interrupted: as the signal says.
      return status > 128 ? status : 0;
    }
  } catch (...) {
    try {
      shutdownDevice(d);
    } catch (const std::exception&) {
      // The first error is the one to report.
    }
    throw;
  }
  shutdownDevice(d);
  if (!screenshot) std::printf("screen: %s\n", shot.c_str());
  return 0;
}

int ui(const std::vector<std::string>& words) {
  std::vector<std::string> rest = words;
  const bool wait = !takeSwitch("ui", rest, "no-wait");
  OnDevice on = onDevice(rest, 2, [](const std::string& w) {
    return w == "appearance" || apps::isUiSetting(w);
  });
  if (on.args.empty()) throw UsageError("ui", "missing arguments");
  const std::string setting = on.args[0];
  if (apps::isUiSetting(setting)) {
    const DeviceEntry d = on.device();
    return apps::uiSetting(d, setting, {on.args.begin() + 1, on.args.end()});
  }
  if (setting != "appearance") throw UsageError("ui", "unknown ui setting \"" + setting + "\"");
  if (on.args.size() == 1) {
    const DeviceEntry d = on.device();
    if (auto answer = askApp(d, command::GetAppearance{})) {
      std::printf("%s\n", std::string(sim::wordOf(std::get<reply::Appearance>(*answer).value)).c_str());
    } else {
      std::printf("%s\n", std::string(sim::wordOf(d.record().appearance)).c_str());
    }
    return 0;
  }
  expectArgs("ui", on.args, 2);
  const std::string mode = on.args[1];
  const auto appearance = wordValue<sim::Appearance>("ui", "the appearance", mode);
  DeviceEntry d = on.device();
  // Kept for every app launched later, then told to the one running now.
  d.update([&](DeviceRecord& r) { r.appearance = appearance; });
  if (!wait) {
    askApp(d, command::SetAppearance{appearance});
    return 0;
  }
  tellUntilShown(d, command::SetAppearance{appearance, true},
                 "a frame in the " + mode + " appearance");
  return 0;
}

int rotate(const std::vector<std::string>& words) {
  std::vector<std::string> rest = words;
  const bool wait = !takeSwitch("rotate", rest, "no-wait");
  OnDevice on = onDevice(rest, 1, isOrientation);
  expectArgs("rotate", on.args, 1);
  const std::string orientation = on.args[0];
  const auto to = wordValue<sim::DeviceOrientation>("rotate", "the orientation", orientation);
  DeviceEntry d = on.device();
  d.update([&](DeviceRecord& r) { r.orientation = to; });
  if (!wait) {
    askApp(d, command::Rotate{to});
    return 0;
  }
  // Over when the screen has its new shape and the app has drawn a frame of it.
  tellUntilShown(d, command::Rotate{to, true},
                 "the end of the rotation to " + orientation + " and a frame of it");
  return 0;
}

int home(const std::vector<std::string>& words) { return forward("home", command::Home{}, words); }

int resign(const std::vector<std::string>& words) {
  return forward("resign", command::Resign{}, words);
}

int activate(const std::vector<std::string>& words) {
  return forward("activate", command::Activate{}, words);
}

int touch(const std::vector<std::string>& words) {
  std::vector<std::string> rest = words;
  auto hold = takeOption("touch", rest, "hold");
  OnDevice on = onDevice(rest, 2, isNumber);
  expectArgs("touch", on.args, 2);
  double x = parseNumber("touch", "X", on.args[0]);
  double y = parseNumber("touch", "Y", on.args[1]);
  long ms = hold ? parseInteger("touch", "--hold", *hold, 0, sim::command::kMaxHoldMs) : 50;
  askRunning(on.device(), command::Tap{x, y, static_cast<int>(ms)},
             5s + std::chrono::milliseconds(ms));
  return 0;
}

int drag(const std::vector<std::string>& words) {
  OnDevice on = onDevice(words, 4, isNumber);
  expectArgs("drag", on.args, 4);
  static const char* const kNames[] = {"X1", "Y1", "X2", "Y2"};
  double at[4];
  for (size_t i = 0; i < 4; ++i) at[i] = parseNumber("drag", kNames[i], on.args[i]);
  askRunning(on.device(), command::Drag{at[0], at[1], at[2], at[3]});
  return 0;
}

int multitouch(const std::vector<std::string>& words) {
  OnDevice on = onDevice(words, 1, isNumber);
  expectArgs("multitouch", on.args, 1);
  // How many fingers the device takes is the device's to say; only the form is checked here.
  long n = parseInteger("multitouch", "N", on.args[0], 1, std::numeric_limits<int>::max());
  askRunning(on.device(), command::Multitouch{static_cast<int>(n)});
  return 0;
}

int io(const std::vector<std::string>& words) {
  // The screenshot's options are taken out before the device's name is sought.
  std::vector<std::string> rest = words;
  const bool systemBars = takeSwitch("io", rest, "system-bars");
  if (auto type = takeOption("io", rest, "type"); type && *type != "png")
    throw UsageError("io", "the screenshot's type is png, not " + *type);
  takeOption("io", rest, "mask");  // one display, no mask: the whole screen
  takeOption("io", rest, "display");
  OnDevice on = onDevice(rest, 2, [](const std::string& w) {
    return w == "screenshot" || w == "recordVideo" || w == "enumerate";
  });
  if (on.args.empty()) throw UsageError("io", "missing arguments");
  if (on.args[0] == "recordVideo" || on.args[0] == "enumerate" || on.args[0] == "poll")
    throw Failure("io " + on.args[0] + " is not supported on this simulated device");
  if (on.args[0] != "screenshot")
    throw UsageError("io", "unknown io operation \"" + on.args[0] + "\"");
  expectArgs("io", on.args, 2);
  saveScreenshot(on.device(), on.args[1], systemBars);
  return 0;
}

int status(const std::vector<std::string>& words) {
  OnDevice on = onDevice(words, 0);
  expectArgs("status", on.args, 0);
  const DeviceEntry d = on.device();
  if (auto answer = askApp(d, command::Status{})) {
    std::printf("%s\n", sim::encode(std::get<sim::DeviceStatus>(*answer)).c_str());
    return 0;
  }
  // At the home screen: what the record says.
  sim::DeviceStatus home;
  home.device = d.record().deviceType.name;
  home.state = sim::AppState::NotRunning;
  home.appearance = d.record().appearance;
  home.orientation = d.record().orientation;
  std::printf("%s\n", sim::encode(home).c_str());
  return 0;
}

}  // namespace commands

}  // namespace iossim
