#include "help.h"

#include <array>

namespace iossim {

namespace {

constexpr std::string_view kBootOptions =
    "  --device NAME         a built-in device type (see `iossim list`); default iPhone 14\n"
    "  --device-file FILE    a device type read from a JSON file:\n"
    "                        {\"name\", \"model\", \"width_pt\", \"height_pt\", \"scale\",\n"
    "                         \"insets\": {\"portrait\": {\"top\", \"left\", \"bottom\", "
    "\"right\"},\n"
    "                                    \"landscape\": {...}}}\n"
    "  --appearance MODE     dark or light; default light\n"
    "  --orientation O       portrait, landscape-left or landscape-right; default portrait\n"
    "  --container DIR       an existing folder to use as the app's data container\n"
    "                        (default: a fresh one in the state folder)\n"
    "  --stdout FILE         where the app's stdout goes (default: stdout.log in the state\n"
    "                        folder)\n"
    "  --stderr FILE         likewise for stderr (default: stderr.log)\n"
    "  --window              show the device in a desktop window on the X display $DISPLAY\n"
    "  --zoom FACTOR         window pixels per screen pixel, from 0.1 to 2 (with --window;\n"
    "                        default: the device fits 90% of the screen)\n"
    "APP is the app binary to run; default the project's hello app.\n"
    "Each IOSSIM_CHILD_NAME=value in iossim's environment reaches the app as NAME=value;\n"
    "of the rest only PATH, LANG, DISPLAY and XAUTHORITY do.\n";

constexpr std::string_view kWindowKeys =
    "In the window (--window), as on Apple's simulator:\n"
    "  Ctrl+Left, Ctrl+Right  rotate left, right; the window takes the new shape once the\n"
    "                         0.3 s transition is over\n"
    "  Ctrl+Shift+A           switch the appearance between light and dark\n"
    "  Ctrl+Shift+H           home: the app goes to the background, the screen turns black\n"
    "  click, at home         launch the app again\n"
    "  Ctrl+S                 save a screenshot PNG (native pixels) in the current folder; the\n"
    "                         device's console (stdout) says where\n"
    "  mouse button 1         one finger: press, drag and release are touches\n"
    "  closing the window     shuts the device down (the app is told it will terminate)\n"
    "Every other command works on a device in a window as on a headless one; `io screenshot`\n"
    "saves the screen in native pixels, not the scaled window.\n";

constexpr std::string_view kDeviceNote =
    "DEVICE, where a command takes it, is `booted` or the booted device's name, and may be\n"
    "left out: there is one booted device per state folder.\n";

// clang-format off
const std::array<CommandHelp, 17> kCommands = {{
    {"list", "list", "list the device types, one a line", ""},
    {"boot",
     "boot [--device NAME | --device-file FILE] [--appearance dark|light] [--orientation "
     "portrait|landscape-left|landscape-right] [--container DIR] [--stdout FILE] [--stderr "
     "FILE] [--window [--zoom FACTOR]] [APP]",
     "start a device and launch an app on it",
     "Returns once the app has presented its first frame; fails with the app's exit status if\n"
     "it ends before that, or after 30 s without a frame.\n"},
    {"run",
     "run [boot options] [APP] --screenshot FILE.png",
     "boot, save a screenshot, shut down",
     "Shuts the device down also when the screenshot fails. Boot options as for `iossim boot`.\n"
     "With --window it prints the screenshot's path, then stays, showing the device's console,\n"
     "until the window is closed (or iossim is interrupted), and shuts the device down.\n"},
    {"ui", "ui [DEVICE] appearance [dark|light]",
     "print or switch the system appearance",
     "Without a mode prints the appearance in force; with one switches to it (the app sees a\n"
     "trait change).\n"},
    {"rotate", "rotate [DEVICE] portrait|landscape-left|landscape-right",
     "rotate the device",
     "Starts a 0.3 s size transition and returns; the app's screen changes when it completes.\n"},
    {"home", "home [DEVICE]", "press the home button: resign active, then background", ""},
    {"launch", "launch [DEVICE]",
     "bring the app to the foreground, or start it again if it is not running",
     "A restarted app gets the booted device's current appearance and orientation; the\n"
     "command returns after its first frame.\n"},
    {"resign", "resign [DEVICE]", "make the app resign active, staying in the foreground",
     ""},
    {"activate", "activate [DEVICE]", "make an inactive app active again", ""},
    {"terminate", "terminate [DEVICE]",
     "end the app: will-terminate, then the system ends the process",
     "The device stays booted; `iossim launch` starts the app again.\n"},
    {"touch", "touch [DEVICE] X Y [--hold MS]", "tap at X,Y (points)",
     "The finger stays down MS milliseconds (default 50).\n"},
    {"drag", "drag [DEVICE] X1 Y1 X2 Y2", "drag one finger from X1,Y1 to X2,Y2 (points)", ""},
    {"multitouch", "multitouch [DEVICE] N", "put N fingers down and lift them at once",
     "The device tracks at most 11 fingers; further ones are not delivered.\n"},
    {"io", "io [DEVICE] screenshot FILE.png", "save the last presented frame as a PNG",
     "The whole surface in native pixels, as presented (landscape is wider than tall).\n"
     "FILE.png is written as cp would: `-` is standard output, a symlink is followed, a FIFO\n"
     "or device is written through, a regular file is replaced only once the PNG is complete.\n"},
    {"status", "status [DEVICE]", "print the device's state as one JSON object",
     "Fields: device, pid, state (active, inactive, background, not running), appearance,\n"
     "orientation, frames, first_frame_ms, cpu_ms, screen_updates and more.\n"},
    {"get_app_container", "get_app_container [DEVICE]",
     "print the app's data container (its Documents folder is inside)", ""},
    {"shutdown", "shutdown [DEVICE]", "end the device and the app",
     "SIGTERM, then SIGKILL after 2 s; returns once the app's processes are gone.\n"},
}};
// clang-format on

}  // namespace

const CommandHelp* findCommandHelp(std::string_view name) {
  for (const CommandHelp& c : kCommands)
    if (c.name == name) return &c;
  return nullptr;
}

std::string overviewHelp() {
  std::string text =
      "iossim: drives the simulated iOS device.\n"
      "usage: iossim COMMAND [ARGS]   (iossim help COMMAND for one command)\n\n"
      "commands:\n";
  for (const CommandHelp& c : kCommands) {
    std::string name(c.name);
    name.resize(19, ' ');
    text += "  " + name + std::string(c.summary) + "\n";
  }
  text +=
      "  help [COMMAND]     explain iossim or one command\n\n"
      "The device lives in a state folder: $IOSSIM_HOME, else $XDG_RUNTIME_DIR/iossim, else\n"
      "/tmp/iossim-UID; one booted device per folder.\n"
      "Exit status: 0 done, 1 failed (one-line error on stderr), 2 bad usage.\n";
  return text;
}

std::string commandHelp(const CommandHelp& c) {
  std::string text = "usage: iossim " + std::string(c.usage) + "\n" + std::string(c.summary) +
                     ".\n" + std::string(c.details);
  if (c.name == "boot" || c.name == "run")
    text += std::string(kBootOptions) + std::string(kWindowKeys);
  if (c.usage.find("DEVICE") != std::string_view::npos) text += std::string(kDeviceNote);
  return text;
}

std::string usageLine(std::string_view name) {
  if (const CommandHelp* c = findCommandHelp(name)) return "usage: iossim " + std::string(c->usage);
  return "usage: iossim COMMAND [ARGS] (see iossim help)";
}

}  // namespace iossim
