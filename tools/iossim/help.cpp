#include "help.h"

namespace iossim {

namespace {

constexpr std::string_view kBootOptions =
    "  --device NAME         a built-in device type (see `iossim list`); default iPhone 14\n"
    "  --device-file FILE    a device type read from a JSON file:\n"
    "                        {\"name\", \"model\", \"width_pt\", \"height_pt\", \"scale\",\n"
    "                         \"insets\": {\"portrait\": {\"top\", \"left\", \"bottom\", "
    "\"right\"},\n"
    "                                    \"landscape\": {...}},\n"
    "                         \"corner_radius_pt\", \"home_indicator\": true|false}\n"
    "                        (without the last two: square corners, no home indicator)\n"
    "  --appearance MODE     dark or light; default light\n"
    "  --orientation O       portrait, landscape-left or landscape-right; default portrait\n"
    "  --container DIR       an existing folder to use as the app's data container\n"
    "                        (default: a fresh one in the state folder)\n"
    "  --stdout FILE         where the app's stdout goes (default: stdout.log in the state\n"
    "                        folder)\n"
    "  --stderr FILE         likewise for stderr (default: stderr.log)\n"
    "  --window              show the device in a desktop window on the X display $DISPLAY\n"
    "  --zoom FACTOR         window pixels per screen pixel, from 0.1 to 2, made smaller where\n"
    "                        the window would not fit the screen (with --window; default:\n"
    "                        the device fits 90% of the screen)\n"
    "APP is the app binary to run; default the project's hello app.\n"
    "Each IOSSIM_CHILD_NAME=value in iossim's environment reaches the app as NAME=value;\n"
    "of the rest only PATH, LANG, DISPLAY and XAUTHORITY do.\n";

constexpr std::string_view kWindowKeys =
    "The window shows the screen in a grey frame, with the display's rounded corners and what\n"
    "iOS draws over the app: the status bar in the top inset (9:41, signal, Wi-Fi, battery;\n"
    "black on light, white on dark; none on an iPhone in landscape, where iOS hides it) and\n"
    "the home indicator on the devices that have one. Screenshots (`io screenshot`, Ctrl+S)\n"
    "are the app's frame alone, unless `io screenshot --system-bars`.\n"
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

}  // namespace

std::string overviewHelp() {
  std::string text =
      "iossim: drives the simulated iOS device.\n"
      "usage: iossim COMMAND [ARGS]   (iossim help COMMAND for one command)\n\n"
      "commands:\n";
  for (const CommandEntry& entry : commandTable()) {
    const CommandHelp& c = entry.help();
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
  if (const CommandEntry* c = findCommand(name))
    return "usage: iossim " + std::string(c->help().usage);
  return "usage: iossim COMMAND [ARGS] (see iossim help)";
}

}  // namespace iossim
