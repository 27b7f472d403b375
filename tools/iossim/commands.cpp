#include "commands.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <thread>

#include "app_process.h"
#include "arguments.h"
#include "boot_record.h"
#include "command_table.h"
#include "device_lifecycle.h"
#include "device_set.h"
#include "errors.h"
#include "help.h"
#include "png_file.h"
#include "sim/control_client.h"
#include "sim/control_command.h"
#include "sim/control_reply.h"
#include "state_folder.h"

namespace iossim {

using namespace std::chrono_literals;
namespace command = sim::command;
namespace reply = sim::reply;

namespace {

// A command that works on the booted device: its folder, its record (if anything is booted),
// and the words after the command with the DEVICE word taken off. The words are checked before
// the record is asked for, so a bad command line is a usage error whether or not a device runs.
struct Booted {
  StateFolder folder;
  std::optional<BootRecord> maybeRecord;
  std::vector<std::string> args;

  const BootRecord& record() const {
    if (!maybeRecord) {
      // A boot in progress records the device only once its app has been started.
      if (StateLock::heldElsewhere(folder)) throw Failure(kBooting);
      throw Failure("no device is booted");
    }
    return *maybeRecord;
  }
};

Booted onDevice(std::vector<std::string> args, size_t maxOthers,
                const std::function<bool(const std::string&)>& isValue = {}) {
  StateFolder folder = StateFolder::locate();
  auto record = readBootRecord(folder.recordPath());
  takeDeviceArgument(args, maxOthers, record, isValue);
  return {folder, std::move(record), std::move(args)};
}

void expectArgs(const std::string& command, const std::vector<std::string>& args, size_t count) {
  if (args.size() > count) throw UsageError(command, "unexpected argument \"" + args[count] + "\"");
  if (args.size() < count) throw UsageError(command, "missing arguments");
}

// The device's reply to `request`; a Failure with the device's message when it is an error.
reply::Reply ask(const Booted& b, const command::Command& request,
                 std::chrono::milliseconds timeout = 5s) {
  b.record();
  reply::Reply answer;
  try {
    answer = sim::ControlClient(b.folder.socketPath()).request(request, timeout);
  } catch (const sim::ControlUnreachable& e) {
    if (!isRunning(b.record().pid, b.record().startTicks))
      throw Failure("the app is not running on " + b.record().device.name +
                    " (`iossim launch` starts it)");
    // Started, but not listening yet.
    if (StateLock::heldElsewhere(b.folder)) throw Failure(kBooting);
    throw Failure(std::string("the device does not answer: ") + e.what());
  }
  if (const auto* error = std::get_if<reply::Error>(&answer)) throw Failure(error->message);
  return answer;
}

// Keeps the record's appearance/orientation current, so a restarted app comes up as it was.
void remember(const StateFolder& folder, const std::string& appearance,
              const std::string& orientation) {
  StateLock lock(folder);
  auto record = readBootRecord(folder.recordPath());
  if (!record) return;
  if (!appearance.empty()) record->appearance = appearance;
  if (!orientation.empty()) record->orientation = orientation;
  writeBootRecord(folder, *record);
}

void saveScreenshot(const StateFolder& folder, const std::string& file, bool systemBars = false) {
  sim::ScreenFrame frame;
  try {
    frame = sim::ControlClient(folder.socketPath()).screenshot({systemBars});
  } catch (const sim::ControlUnreachable& e) {
    if (StateLock::heldElsewhere(folder)) throw Failure(kBooting);
    throw Failure(std::string("the device does not answer: ") + e.what());
  }
  writePng(file, frame);
}

volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int) { interrupted = 1; }

// Copies what a log file gained since the last call to `out`.
struct Follower {
  std::string path;
  FILE* out;
  long offset = 0;

  void copyNew() {
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return;
    if (std::fseek(in, offset, SEEK_SET) == 0) {
      char buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        std::fwrite(buffer, 1, n, out);
        offset += static_cast<long>(n);
      }
      std::fflush(out);
    }
    std::fclose(in);
  }
};

// Until the person closes the window (the app then ends) or interrupts iossim; either way the
// device is shut down. Meanwhile the device's console is shown, so a person sees, for one,
// where Ctrl+S saved its screenshot (the app's stdout on `consoleOut`). Returns iossim's exit
// status.
int waitForWindow(const StateFolder& folder, FILE* consoleOut) {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  std::optional<BootRecord> record = readBootRecord(folder.recordPath());
  if (!record) return 0;
  Follower console[] = {{record->stdoutPath, consoleOut}, {record->stderrPath, stderr}};
  for (;;) {
    for (Follower& f : console) f.copyNew();
    record = readBootRecord(folder.recordPath());
    if (!record) return 0;  // shut down from elsewhere
    if (interrupted || !isRunning(record->pid, record->startTicks)) break;
    std::this_thread::sleep_for(50ms);
  }
  for (Follower& f : console) f.copyNew();
  try {
    shutdownDevice(folder);
  } catch (const Failure&) {
    // Shut down from elsewhere meanwhile: nothing is left to do.
  }
  return interrupted ? 128 + SIGINT : 0;
}

// home, resign, activate: one word to the device.
int forward(const std::string& name, const command::Command& request,
            const std::vector<std::string>& words) {
  Booted b = onDevice(words, 0);
  expectArgs(name, b.args, 0);
  ask(b, request);
  return 0;
}

int help(const std::vector<std::string>& args) {
  if (args.empty()) {
    std::fputs(overviewHelp().c_str(), stdout);
    return 0;
  }
  expectArgs("help", args, 1);
  const CommandEntry* c = findCommand(args[0]);
  if (!c) throw UsageError("", "no command is named \"" + args[0] + "\"");
  std::fputs(commandHelp(c->help()).c_str(), stdout);
  return 0;
}

bool asksForHelp(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

}  // namespace

int runCommand(const std::vector<std::string>& given) {
  std::vector<std::string> argv = given;
  // `--set PATH` before the subcommand, as simctl's: the device set every command works in.
  if (!argv.empty() && (argv[0] == "--set" || argv[0].rfind("--set=", 0) == 0)) {
    const bool joined = argv[0] != "--set";
    if (!joined && argv.size() < 2) throw UsageError("", "--set needs a PATH");
    const std::string path = joined ? argv[0].substr(6) : argv[1];
    if (path.empty()) throw UsageError("", "--set needs a PATH");
    DeviceSet::setChosenPath(path);
    argv.erase(argv.begin(), argv.begin() + (joined ? 1 : 2));
  }
  if (argv.empty()) throw UsageError("", "no command given");
  const std::string& command = argv[0];
  std::vector<std::string> args(argv.begin() + 1, argv.end());
  if (command == "help" || command == "--help" || command == "-h") return help(args);
  const CommandEntry* known = findCommand(command);
  if (!known) throw UsageError("", "unknown command \"" + command + "\"");
  if (asksForHelp(args)) {
    std::fputs(commandHelp(known->help()).c_str(), stdout);
    return 0;
  }
  return known->run(args);
}

namespace commands {

int boot(const std::vector<std::string>& args) {
  bootDevice(StateFolder::locate(), parseBootOptions("boot", args));
  return 0;
}

int run(const std::vector<std::string>& args) {
  BootOptions options = parseBootOptions("run", args);
  StateFolder folder = StateFolder::locate();
  bootDevice(folder, options);
  try {
    saveScreenshot(folder, *options.screenshot);
  } catch (...) {
    try {
      shutdownDevice(folder);
    } catch (const std::exception&) {
      // The screenshot's error is the one to report.
    }
    throw;
  }
  if (options.window) {
    // A PNG on standard output keeps it to itself.
    const bool pngOnStdout = *options.screenshot == "-";
    FILE* notes = pngOnStdout ? stderr : stdout;
    if (!pngOnStdout)
      std::fprintf(notes, "screen: %s\n", std::filesystem::absolute(*options.screenshot).c_str());
    std::fprintf(notes, "the device is in its window; closing the window shuts it down\n");
    std::fflush(notes);
    return waitForWindow(folder, notes);
  }
  shutdownDevice(folder);
  return 0;
}

int ui(const std::vector<std::string>& words) {
  Booted b = onDevice(words, 2, [](const std::string& w) { return w == "appearance"; });
  if (b.args.empty() || b.args[0] != "appearance")
    throw UsageError(
        "ui", b.args.empty() ? "missing arguments" : "unknown ui setting \"" + b.args[0] + "\"");
  if (b.args.size() == 1) {
    const auto answer = std::get<reply::Appearance>(ask(b, command::GetAppearance{}));
    std::printf("%s\n", answer.dark ? "dark" : "light");
    return 0;
  }
  expectArgs("ui", b.args, 2);
  const std::string& mode = b.args[1];
  if (!isAppearance(mode))
    throw UsageError("ui", "the appearance is dark or light, not \"" + mode + "\"");
  ask(b, command::SetAppearance{mode == "dark"});
  remember(b.folder, mode, "");
  return 0;
}

int rotate(const std::vector<std::string>& words) {
  Booted b = onDevice(words, 1, isOrientation);
  expectArgs("rotate", b.args, 1);
  const std::string& orientation = b.args[0];
  if (!isOrientation(orientation))
    throw UsageError("rotate",
                     "the orientation is portrait, landscape-left or landscape-right, "
                     "not \"" +
                         orientation + "\"");
  ask(b, command::Rotate{*sim::parseOrientation(orientation)});
  remember(b.folder, "", orientation);
  return 0;
}

int home(const std::vector<std::string>& words) { return forward("home", command::Home{}, words); }

int resign(const std::vector<std::string>& words) {
  return forward("resign", command::Resign{}, words);
}

int activate(const std::vector<std::string>& words) {
  return forward("activate", command::Activate{}, words);
}

int launch(const std::vector<std::string>& words) {
  Booted b = onDevice(words, 0);
  expectArgs("launch", b.args, 0);
  if (isRunning(b.record().pid, b.record().startTicks)) {
    ask(b, command::Launch{});
  } else {
    relaunchApp(b.folder);
  }
  return 0;
}

int terminate(const std::vector<std::string>& words) {
  Booted b = onDevice(words, 0);
  expectArgs("terminate", b.args, 0);
  ask(b, command::Terminate{});
  if (!waitUntilGone(b.record().pid, b.record().startTicks, 5s))
    throw Failure("the app did not exit within 5 s of terminate");
  return 0;
}

int touch(const std::vector<std::string>& words) {
  std::vector<std::string> rest = words;
  auto hold = takeOption("touch", rest, "hold");
  Booted b = onDevice(rest, 2, isNumber);
  expectArgs("touch", b.args, 2);
  double x = parseNumber("touch", "X", b.args[0]);
  double y = parseNumber("touch", "Y", b.args[1]);
  long ms = hold ? parseInteger("touch", "--hold", *hold, 0, sim::command::kMaxHoldMs) : 50;
  ask(b, command::Tap{x, y, static_cast<int>(ms)}, 5s + std::chrono::milliseconds(ms));
  return 0;
}

int drag(const std::vector<std::string>& words) {
  Booted b = onDevice(words, 4, isNumber);
  expectArgs("drag", b.args, 4);
  static const char* const kNames[] = {"X1", "Y1", "X2", "Y2"};
  double at[4];
  for (size_t i = 0; i < 4; ++i) at[i] = parseNumber("drag", kNames[i], b.args[i]);
  ask(b, command::Drag{at[0], at[1], at[2], at[3]});
  return 0;
}

int multitouch(const std::vector<std::string>& words) {
  Booted b = onDevice(words, 1, isNumber);
  expectArgs("multitouch", b.args, 1);
  // How many fingers the device takes is the device's to say; only the form is checked here.
  long n = parseInteger("multitouch", "N", b.args[0], 1, std::numeric_limits<int>::max());
  ask(b, command::Multitouch{static_cast<int>(n)});
  return 0;
}

int io(const std::vector<std::string>& words) {
  // --system-bars is a switch of the screenshot: taken out before the device's name is sought.
  std::vector<std::string> rest;
  bool systemBars = false;
  for (const std::string& w : words) {
    if (w == "--system-bars") {
      systemBars = true;
    } else if (w.rfind("--system-bars=", 0) == 0) {
      throw UsageError("io", "--system-bars takes no value");
    } else {
      rest.push_back(w);
    }
  }
  Booted b = onDevice(rest, 2, [](const std::string& w) { return w == "screenshot"; });
  if (b.args.empty()) throw UsageError("io", "missing arguments");
  if (b.args[0] != "screenshot")
    throw UsageError("io", "unknown io operation \"" + b.args[0] + "\"");
  expectArgs("io", b.args, 2);
  if (!isRunning(b.record().pid, b.record().startTicks))
    throw Failure("the app is not running on " + b.record().device.name +
                  " (`iossim launch` starts it)");
  saveScreenshot(b.folder, b.args[1], systemBars);
  return 0;
}

int status(const std::vector<std::string>& words) {
  Booted b = onDevice(words, 0);
  expectArgs("status", b.args, 0);
  if (isRunning(b.record().pid, b.record().startTicks)) {
    std::printf("%s\n",
                sim::encode(std::get<sim::DeviceStatus>(ask(b, command::Status{}))).c_str());
    return 0;
  }
  sim::DeviceStatus stopped;
  stopped.device = b.record().device.name;
  stopped.state = sim::AppState::NotRunning;
  stopped.dark = b.record().appearance == "dark";
  stopped.orientation =
      sim::parseOrientation(b.record().orientation).value_or(sim::DeviceOrientation::Portrait);
  std::printf("%s\n", sim::encode(stopped).c_str());
  return 0;
}

int getAppContainer(const std::vector<std::string>& words) {
  Booted b = onDevice(words, 0);
  expectArgs("get_app_container", b.args, 0);
  std::printf("%s\n", b.record().container.c_str());
  return 0;
}

int shutdown(const std::vector<std::string>& words) {
  Booted b = onDevice(words, 0);
  expectArgs("shutdown", b.args, 0);
  shutdownDevice(b.folder);
  return 0;
}

}  // namespace commands

}  // namespace iossim
