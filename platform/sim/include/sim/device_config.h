// What the device is told when it starts: its environment (IOSSIM_DEVICE, IOSSIM_APPEARANCE,
// IOSSIM_ORIENTATION, IOSSIM_CONTAINER, IOSSIM_SOCKET, IOSSIM_SPAWN_NS, IOSSIM_TRACE,
// IOSSIM_WINDOW, IOSSIM_ZOOM).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "sim/device_type.h"
#include "sim/orientation.h"

namespace sim {

struct DeviceConfig {
  DeviceType type = defaultDeviceType();
  bool dark = false;
  DeviceOrientation orientation = DeviceOrientation::Portrait;
  std::string container;                // empty: the device makes a fresh one
  std::string socketPath;               // empty: no control socket
  std::optional<std::int64_t> spawnNs;  // CLOCK_MONOTONIC
  bool trace = false;
  bool window = false;         // shown in an X11 window on $DISPLAY
  std::optional<double> zoom;  // window pixels per native pixel; empty: fit the screen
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

}  // namespace sim
