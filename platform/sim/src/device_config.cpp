#include "sim/device_config.h"

#include <sys/un.h>

#include <charconv>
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

DeviceConfig readDeviceConfig(const EnvironmentLookup& getenv) {
  DeviceConfig config;

  if (const char* v = getenv(launch::kDevice); v != nullptr && *v != '\0') {
    std::string_view value(v);
    if (value.find_first_not_of(" \t\r\n") != std::string_view::npos &&
        value[value.find_first_not_of(" \t\r\n")] == '{') {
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

  if (const char* v = getenv(launch::kAppearance); v != nullptr && *v != '\0') {
    std::string_view value(v);
    if (value == "dark") {
      config.dark = true;
    } else if (value != "light") {
      fail(launch::kAppearance, "\"" + std::string(value) + "\" is neither dark nor light");
    }
  }

  if (const char* v = getenv(launch::kOrientation); v != nullptr && *v != '\0') {
    auto o = parseOrientation(v);
    if (!o) {
      fail(launch::kOrientation,
           "\"" + std::string(v) + "\" is not portrait, landscape-left or landscape-right");
    }
    config.orientation = *o;
  }

  if (const char* v = getenv(launch::kContainer); v != nullptr && *v != '\0') {
    config.container = v;
  }

  if (const char* v = getenv(launch::kSocket); v != nullptr && *v != '\0') {
    if (!unixAddress(v)) {
      fail(launch::kSocket, "the path is longer than a unix socket path may be (" +
                                std::to_string(kMaxUnixPath) + " bytes)");
    }
    config.socketPath = v;
  }

  if (const char* v = getenv(launch::kSocketFd); v != nullptr && *v != '\0') {
    std::string_view value(v);
    int fd = -1;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), fd);
    if (ec != std::errc() || end != value.data() + value.size() || fd < 0) {
      fail(launch::kSocketFd, "\"" + std::string(value) + "\" is not a file descriptor's number");
    }
    if (!config.socketPath.empty()) {
      fail(launch::kSocketFd, std::string("names the socket that ") + launch::kSocket +
                                  " names too; give one of the two");
    }
    config.socketFd = fd;
  }

  if (const char* v = getenv(launch::kSpawnNs); v != nullptr && *v != '\0') {
    std::string_view value(v);
    std::int64_t ns = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ns);
    if (ec != std::errc() || end != value.data() + value.size() || ns <= 0) {
      fail(launch::kSpawnNs,
           "\"" + std::string(value) + "\" is not a positive count of nanoseconds");
    }
    config.spawnNs = ns;
  }

  if (const char* v = getenv(launch::kTrace); v != nullptr) {
    config.trace = std::string_view(v) == "1";
  }

  if (const char* v = getenv(launch::kWindow); v != nullptr && *v != '\0') {
    std::string_view value(v);
    if (value != "1" && value != "0")
      fail(launch::kWindow, "\"" + std::string(value) + "\" is neither 1 nor 0");
    config.window = value == "1";
  }

  if (const char* v = getenv(launch::kZoom); v != nullptr && *v != '\0') {
    std::string_view value(v);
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
  return config;
}

std::vector<std::pair<std::string, std::string>> launchEnvironment(const DeviceConfig& config) {
  std::vector<std::pair<std::string, std::string>> env = {
      {launch::kDevice, toJson(config.type)},
      {launch::kAppearance, config.dark ? "dark" : "light"},
      {launch::kOrientation, std::string(orientationName(config.orientation))},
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
