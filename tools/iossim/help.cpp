#include "help.h"

namespace iossim {

namespace {

constexpr std::string_view kBootOptions =
    "  --appearance MODE     dark or light (new devices: light)\n"
    "  --orientation O       portrait, landscape-left or landscape-right (new: portrait)\n"
    "  --window              show the apps in a desktop window on the X display $DISPLAY\n"
    "  --zoom FACTOR         window pixels per screen pixel, from 0.1 to 2, made smaller where\n"
    "                        the window would not fit the screen (with --window; default:\n"
    "                        the device fits 90% of the screen)\n"
    "Each SIMCTL_CHILD_NAME=value (or IOSSIM_CHILD_NAME=value) in iossim's environment reaches\n"
    "the apps launched as NAME=value; of the rest only PATH, LANG, DISPLAY and XAUTHORITY do.\n";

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
    "  closing the window     ends the app (it is told it will terminate); the device stays\n"
    "                         booted, at its home screen (`run --window` shuts it down)\n"
    "Every other command works on a device in a window as on a headless one; `io screenshot`\n"
    "saves the screen in native pixels, not the scaled window.\n";

constexpr std::string_view kWindowNote =
    "What the window (--window) shows and the keys it takes: `iossim help window`.\n";

constexpr std::string_view kDeviceNote =
    "DEVICE is a device's UDID, its name (the first of that name), or `booted` (the device\n"
    "booted first of those booted). Where it is in brackets it may be left out: `booted`.\n";

}  // namespace

std::string overviewHelp(std::string_view program) {
  const std::string name(program);
  std::string text = name + ": drives the simulated iOS device.\n" + "usage: " + name +
                     " COMMAND [ARGS]   (" + name + " help COMMAND for one command)\n\n" +
                     "commands:\n";
  std::string unsupported;
  for (const CommandEntry& entry : commandTable()) {
    const CommandHelp& c = entry.help();
    if (entry.refused()) {
      unsupported += unsupported.empty() ? "" : ", ";
      unsupported += c.name;
      continue;
    }
    std::string column(c.name);
    column.resize(19, ' ');
    text += "  " + column + std::string(c.summary) + "\n";
  }
  text += "  help [COMMAND]     explain iossim or one command\n";
  text += "  help window        what the device's window shows and the keys it takes\n\n";
  // simctl's commands this device refuses, wrapped as a paragraph.
  std::string line = "Of simctl's commands, not supported here:";
  for (std::size_t at = 0; at < unsupported.size();) {
    std::size_t end = unsupported.find(' ', at);
    std::string word = unsupported.substr(at, end == std::string::npos ? end : end - at);
    if (line.size() + 1 + word.size() > 94) {
      text += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end == std::string::npos ? unsupported.size() : end + 1;
  }
  text += line + ".\n\n";
  text +=
      "The devices live in a device set: `" + name +
      " --set PATH COMMAND ...`, else $IOSSIM_HOME,\n"
      "else ${XDG_DATA_HOME:-~/.local/share}/iossim/devices. Several may be booted at once.\n"
      "Exit status: 0 done, 1 failed (one-line error on stderr), 2 bad usage.\n";
  return text;
}

std::string commandHelp(std::string_view program, const CommandHelp& c) {
  const std::string usage = c.usage.empty() ? std::string(c.name) + " ..." : std::string(c.usage);
  std::string text = "usage: " + std::string(program) + " " + usage + "\n" +
                     std::string(c.summary) +
                     ".\n" + std::string(c.details);
  if (c.name == "boot" || c.name == "run") text += std::string(kBootOptions);
  if (c.name == "boot" || c.name == "run" || c.name == "launch") text += std::string(kWindowNote);
  if (c.usage.find("DEVICE") != std::string_view::npos) text += std::string(kDeviceNote);
  return text;
}

std::string windowHelp() { return std::string(kWindowKeys); }

std::string usageLine(std::string_view program, std::string_view name) {
  const std::string p(program);
  if (const CommandEntry* c = findCommand(name); c && !c->refused())
    return "usage: " + p + " " + std::string(c->help().usage);
  return "usage: " + p + " COMMAND [ARGS] (see " + p + " help)";
}

}  // namespace iossim
