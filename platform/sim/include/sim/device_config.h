// What the device is told when it starts: its launch environment, the IOSSIM_* variables a
// client (iossim, a test) sets and the device reads. launchEnvironment() writes a configuration
// as those variables and readDeviceConfig() reads it back, so that the names and the forms of
// their values are spelled here only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/device_type.h"
#include "sim/words.h"

namespace sim {

// The variables' names.
namespace launch {
inline constexpr const char* kDevice = "IOSSIM_DEVICE";  // device-type JSON, or a built-in name
inline constexpr const char* kAppearance = "IOSSIM_APPEARANCE";    // dark or light
inline constexpr const char* kOrientation = "IOSSIM_ORIENTATION";  // portrait, landscape-...
inline constexpr const char* kContainer = "IOSSIM_CONTAINER";      // an existing folder
inline constexpr const char* kSocket = "IOSSIM_SOCKET";            // the control socket's path
// Or: the control socket itself, bound and listening, as an inherited descriptor's number.
// The client that made it keeps its file and removes it; the device only serves it.
inline constexpr const char* kSocketFd = "IOSSIM_SOCKET_FD";
inline constexpr const char* kSpawnNs = "IOSSIM_SPAWN_NS";         // CLOCK_MONOTONIC
inline constexpr const char* kTrace = "IOSSIM_TRACE";              // 1: callbacks on stdout
inline constexpr const char* kWindow = "IOSSIM_WINDOW";            // 1: in an X11 window
inline constexpr const char* kZoom = "IOSSIM_ZOOM";                // window pixels per pixel
}  // namespace launch

struct DeviceConfig {
  DeviceType type = defaultDeviceType();
  Appearance appearance = Appearance::Light;
  DeviceOrientation orientation = DeviceOrientation::Portrait;
  std::string container;                // empty: the device makes a fresh one
  std::string socketPath;               // empty: no control socket at a path
  std::optional<int> socketFd;          // a listening socket handed over; excludes socketPath
  std::optional<std::int64_t> spawnNs;  // CLOCK_MONOTONIC
  bool trace = false;
  bool window = false;         // shown in an X11 window on `display`
  std::optional<double> zoom;  // window pixels per native pixel; empty: fit the screen
  // The X display a window opens on: the process's DISPLAY, which its entry reads; no launch
  // variable of the device's own.
  std::string display;
  friend bool operator==(const DeviceConfig&, const DeviceConfig&) = default;
};

// The zooms a window may have: small enough to still see the screen, large enough to stay of a
// size X and GL can allocate.
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 2.0;

// Returns the value of an environment variable, or null when it is unset.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// Checks the values only (no file system access). Throws std::runtime_error with a one-line
// message naming the variable and what is wrong with it.
DeviceConfig readDeviceConfig(const EnvironmentLookup& getenv);

// `config` as NAME, value pairs: the device type spelled out as JSON, and only what differs
// from the defaults besides; readDeviceConfig() of them gives `config` back.
std::vector<std::pair<std::string, std::string>> launchEnvironment(const DeviceConfig& config);

}  // namespace sim
