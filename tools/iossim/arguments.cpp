#include "arguments.h"

#include <charconv>
#include <cmath>

#include "errors.h"
#include "sim/device_config.h"
#include "sim/shortest_number.h"

namespace iossim {

namespace {

bool startsWithDashes(const std::string& arg) { return arg.size() > 2 && arg.rfind("--", 0) == 0; }

}  // namespace

bool isAppearance(const std::string& word) { return word == "dark" || word == "light"; }

bool isOrientation(const std::string& word) {
  return word == "portrait" || word == "landscape-left" || word == "landscape-right";
}

BootOptions parseBootOptions(const std::string& command, const std::vector<std::string>& args) {
  BootOptions o;
  const bool isRun = command == "run";
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!startsWithDashes(arg)) {
      if (o.app) throw UsageError(command, "more than one APP: " + *o.app + " and " + arg);
      o.app = arg;
      continue;
    }
    if (arg == "--window") {
      o.window = true;  // a switch: it takes no value
      continue;
    }
    std::string name = arg.substr(2), value;
    if (name.rfind("window=", 0) == 0) throw UsageError(command, "--window takes no value");
    if (auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    } else {
      if (i + 1 == args.size()) throw UsageError(command, "--" + name + " needs a value");
      value = args[++i];
    }
    if (value.empty()) throw UsageError(command, "--" + name + " needs a value");
    if (name == "device") {
      o.deviceName = value;
    } else if (name == "device-file") {
      o.deviceFile = value;
    } else if (name == "appearance") {
      if (!isAppearance(value))
        throw UsageError(command, "--appearance is dark or light, not \"" + value + "\"");
      o.appearance = value;
    } else if (name == "orientation") {
      if (!isOrientation(value))
        throw UsageError(
            command,
            "--orientation is portrait, landscape-left or landscape-right, not \"" + value + "\"");
      o.orientation = value;
    } else if (name == "container") {
      o.container = value;
    } else if (name == "stdout") {
      o.stdoutPath = value;
    } else if (name == "stderr") {
      o.stderrPath = value;
    } else if (name == "zoom") {
      double zoom = parseNumber(command, "--zoom", value);
      if (zoom < sim::kMinZoom || zoom > sim::kMaxZoom)
        throw UsageError(command, "--zoom must be from " + sim::shortestNumber(sim::kMinZoom) +
                                      " to " + sim::shortestNumber(sim::kMaxZoom) + ", not " +
                                      value);
      o.zoom = zoom;
    } else if (name == "screenshot" && isRun) {
      o.screenshot = value;
    } else {
      throw UsageError(command, "unknown option --" + name);
    }
  }
  if (o.deviceName && o.deviceFile)
    throw UsageError(command, "--device and --device-file exclude each other");
  if (isRun && !o.screenshot) throw UsageError(command, "run needs --screenshot FILE.png");
  if (o.zoom && !o.window) throw UsageError(command, "--zoom is for a device in a --window");
  return o;
}

void takeDeviceArgument(std::vector<std::string>& args, size_t maxOthers,
                        const std::optional<BootRecord>& record,
                        const std::function<bool(const std::string&)>& isValue) {
  if (args.empty()) return;
  const std::string& first = args.front();
  if (args.size() <= maxOthers && isValue && isValue(first)) return;
  const bool namesBooted = first == "booted" || (record && first == record->device.name);
  const bool namesSomeDevice = args.size() > maxOthers && sim::findDeviceType(first).has_value();
  if (!namesBooted && !namesSomeDevice) return;
  if (!record) throw Failure("no device is booted");
  if (!namesBooted)
    throw Failure(first + " is not booted; the booted device is " + record->device.name);
  args.erase(args.begin());
}

std::optional<std::string> takeOption(const std::string& command, std::vector<std::string>& args,
                                      const std::string& name) {
  std::optional<std::string> value;
  const std::string flag = "--" + name;
  for (size_t i = 0; i < args.size();) {
    if (args[i] == flag) {
      if (i + 1 == args.size()) throw UsageError(command, flag + " needs a value");
      value = args[i + 1];
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    } else if (args[i].rfind(flag + "=", 0) == 0) {
      value = args[i].substr(flag.size() + 1);
      args.erase(args.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  return value;
}

bool isNumber(const std::string& word) {
  double value = 0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return !word.empty() && ec == std::errc() && ptr == end && std::isfinite(value);
}

double parseNumber(const std::string& command, const std::string& what, const std::string& text) {
  if (!isNumber(text)) throw UsageError(command, what + " must be a number, not \"" + text + "\"");
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

long parseInteger(const std::string& command, const std::string& what, const std::string& text,
                  long min, long max) {
  long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end)
    throw UsageError(command, what + " must be a whole number, not \"" + text + "\"");
  if (value < min || value > max)
    throw UsageError(command, what + " must be from " + std::to_string(min) + " to " +
                                  std::to_string(max) + ", not " + text);
  return value;
}

}  // namespace iossim
