#include "sim/device_config.h"

#include <charconv>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "sim/shortest_number.h"
#include "sim/unix_address.h"

namespace sim {
namespace {

[[noreturn]] void fail(const char* variable, std::string what) {
  // The message is one line on the console, whatever the value held.
  for (char& c : what) {
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  throw std::runtime_error(std::string(variable) + ": " + what);
}

}  // namespace

namespace {

// A whole number of `value` in its whole, or nothing.
template <typename T>
std::optional<T> wholeNumber(std::string_view value) {
  T n{};
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return n;
}

void readType(DeviceConfig& config, std::string_view value) {
  const auto first = value.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && value[first] == '{') {
    try {
      config.type = parseDeviceType(value);
    } catch (const std::exception& e) {
      fail(launch::kDevice, e.what());
    }
  } else if (auto builtin = findDeviceType(value)) {
    // A built-in type may also be named instead of spelled out.
    config.type = *builtin;
  } else {
    fail(launch::kDevice,
         "neither device-type JSON nor a built-in device type: \"" + std::string(value) + "\"");
  }
}

void readAppearance(DeviceConfig& config, std::string_view value) {
  auto a = fromWord<Appearance>(value);
  if (!a) fail(launch::kAppearance, "\"" + std::string(value) + "\" is neither dark nor light");
  config.appearance = *a;
}

void readOrientation(DeviceConfig& config, std::string_view value) {
  auto o = fromWord<DeviceOrientation>(value);
  if (!o) {
    fail(launch::kOrientation,
         "\"" + std::string(value) + "\" is not " + wordList<DeviceOrientation>());
  }
  config.orientation = *o;
}

void readSocket(DeviceConfig& config, std::string_view value) {
  if (!unixAddress(std::string(value))) {
    fail(launch::kSocket, "the path is longer than a unix socket path may be (" +
                              std::to_string(kMaxUnixPath) + " bytes)");
  }
  config.socketPath = value;
}

void readSocketFd(DeviceConfig& config, std::string_view value) {
  auto fd = wholeNumber<int>(value);
  if (!fd || *fd < 0) {
    fail(launch::kSocketFd, "\"" + std::string(value) + "\" is not a file descriptor's number");
  }
  if (!config.socketPath.empty()) {
    fail(launch::kSocketFd, std::string("names the socket that ") + launch::kSocket +
                                " names too; give one of the two");
  }
  config.socketFd = *fd;
}

void readSpawnNs(DeviceConfig& config, std::string_view value) {
  auto ns = wholeNumber<std::int64_t>(value);
  if (!ns || *ns <= 0) {
    fail(launch::kSpawnNs, "\"" + std::string(value) + "\" is not a positive count of nanoseconds");
  }
  config.spawnNs = *ns;
}

void readWindow(DeviceConfig& config, std::string_view value) {
  if (value != "1" && value != "0")
    fail(launch::kWindow, "\"" + std::string(value) + "\" is neither 1 nor 0");
  config.window = value == "1";
}

void readZoom(DeviceConfig& config, std::string_view value) {
  double zoom = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), zoom);
  // The negated test also refuses NaN.
  if (ec != std::errc() || end != value.data() + value.size() ||
      !(zoom >= kMinZoom && zoom <= kMaxZoom)) {
    fail(launch::kZoom, "\"" + std::string(value) + "\" is not a number from " +
                            shortestNumber(kMinZoom) + " to " + shortestNumber(kMaxZoom));
  }
  config.zoom = zoom;
}

// Each variable and how its value is read: in this order, so that IOSSIM_SOCKET_FD sees
// IOSSIM_SOCKET. An empty value is as good as none.
struct Variable {
  const char* name;
  void (*read)(DeviceConfig&, std::string_view);
};
constexpr Variable kVariables[] = {
    {launch::kDevice, readType},
    {launch::kAppearance, readAppearance},
    {launch::kOrientation, readOrientation},
    {launch::kContainer, [](DeviceConfig& c, std::string_view v) { c.container = v; }},
    {launch::kSocket, readSocket},
    {launch::kSocketFd, readSocketFd},
    {launch::kSpawnNs, readSpawnNs},
    {launch::kWindow, readWindow},
    {launch::kZoom, readZoom},
};

}  // namespace

DeviceConfig readDeviceConfig(const EnvironmentLookup& getenv) {
  DeviceConfig config;
  for (const Variable& v : kVariables) {
    if (const char* value = getenv(v.name); value != nullptr && *value != '\0') {
      v.read(config, value);
    }
  }
  // Set at all, even empty, the trace is asked about: on only for 1.
  if (const char* v = getenv(launch::kTrace); v != nullptr) {
    config.trace = std::string_view(v) == "1";
  }
  return config;
}

std::vector<std::pair<std::string, std::string>> launchEnvironment(const DeviceConfig& config) {
  std::vector<std::pair<std::string, std::string>> env = {
      {launch::kDevice, toJson(config.type)},
      {launch::kAppearance, std::string(wordOf(config.appearance))},
      {launch::kOrientation, std::string(wordOf(config.orientation))},
  };
  if (!config.container.empty()) env.emplace_back(launch::kContainer, config.container);
  if (!config.socketPath.empty()) env.emplace_back(launch::kSocket, config.socketPath);
  if (config.socketFd) env.emplace_back(launch::kSocketFd, std::to_string(*config.socketFd));
  if (config.spawnNs) env.emplace_back(launch::kSpawnNs, std::to_string(*config.spawnNs));
  if (config.trace) env.emplace_back(launch::kTrace, "1");
  if (config.window) env.emplace_back(launch::kWindow, "1");
  if (config.zoom) env.emplace_back(launch::kZoom, shortestNumber(*config.zoom));
  return env;
}

}  // namespace sim
