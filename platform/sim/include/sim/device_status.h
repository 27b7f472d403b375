// The device's status record, as the `status` request answers it and `iossim status` prints it:
// one JSON object. While the app runs the device reports every field; of a booted device whose
// app is not running, iossim reports the first five (`pid` null, `state` "not running").
//
// Times are CLOCK_MONOTONIC nanoseconds; a moment that has not come yet is null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/words.h"

namespace sim {

struct DeviceStatus {
  std::string device;  // the device type's name
  AppState state = AppState::NotRunning;
  Appearance appearance = Appearance::Light;
  DeviceOrientation orientation = DeviceOrientation::Portrait;

  // While the app runs.
  int pid = 0;
  bool transitioning = false;  // a rotation is in progress
  std::uint64_t frames = 0;    // presented so far
  // From the app's spawn (or the process's start) to its first present.
  std::optional<double> firstFrameMs;
  std::optional<std::int64_t> lastPresentNs;
  double cpuMs = 0;  // the process's user + system time
  std::uint64_t screenUpdates = 0;
  std::uint64_t touches = 0;  // delivered to the app
  bool notificationDelegateSet = false;
  bool notificationPermissionRequested = false;
  int widthPx = 0, heightPx = 0;  // the drawable the app draws into
  std::optional<std::int64_t> lastTraitChangeNs;
  std::optional<std::int64_t> lastTransitionEndNs;

  friend bool operator==(const DeviceStatus&, const DeviceStatus&) = default;
};

// One line of JSON, its keys in alphabetical order.
std::string encode(const DeviceStatus& status);
// Throws std::runtime_error naming what is missing or wrong, a number outside its field's range
// included (a pid from 1 to INT_MAX; counts and times whole and not negative; durations finite).
DeviceStatus decodeStatus(std::string_view json);

}  // namespace sim
