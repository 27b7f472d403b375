#include "sim/device_status.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace sim {
namespace {

using nlohmann::json;

template <typename T>
json orNull(const std::optional<T>& v) {
  return v ? json(*v) : json(nullptr);
}

const json& field(const json& j, const char* name) {
  auto it = j.find(name);
  if (it == j.end()) throw std::runtime_error(std::string("the status has no \"") + name + "\"");
  return *it;
}

template <typename T>
T value(const json& j, const char* name) {
  const json& v = field(j, name);
  try {
    return v.get<T>();
  } catch (const json::exception&) {
    throw std::runtime_error(std::string("the status's \"") + name + "\" is " + v.dump());
  }
}

// A whole number within [min, max]: a fraction, an exponent beyond the range or a negative
// count is an error naming the field, never a value wrapped or cut to fit.
template <typename T>
T whole(const json& j, const char* name, T min = std::numeric_limits<T>::min(),
        T max = std::numeric_limits<T>::max()) {
  const json& v = field(j, name);
  const auto lo = static_cast<std::int64_t>(min);
  const auto hi = static_cast<std::uint64_t>(max);
  bool fits = false;
  if (v.is_number_unsigned()) {
    const auto n = v.get<std::uint64_t>();
    fits = n <= hi && (lo <= 0 || n >= static_cast<std::uint64_t>(lo));
  } else if (v.is_number_integer()) {
    const auto n = v.get<std::int64_t>();
    fits = n >= lo && (n < 0 || static_cast<std::uint64_t>(n) <= hi);
  }
  if (!fits)
    throw std::runtime_error(std::string("the status's \"") + name + "\" is " + v.dump() +
                             ", not a whole number from " + std::to_string(min) + " to " +
                             std::to_string(max));
  return v.is_number_unsigned() ? static_cast<T>(v.get<std::uint64_t>())
                                : static_cast<T>(v.get<std::int64_t>());
}

// A finite number of at least 0 (durations).
double duration(const json& j, const char* name) {
  const json& v = field(j, name);
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
    throw std::runtime_error(std::string("the status's \"") + name + "\" is " + v.dump() +
                             ", not a duration");
  return v.get<double>();
}

std::optional<double> optionalDuration(const json& j, const char* name) {
  if (field(j, name).is_null()) return std::nullopt;
  return duration(j, name);
}

std::optional<std::int64_t> optionalTime(const json& j, const char* name) {
  if (field(j, name).is_null()) return std::nullopt;
  return whole<std::int64_t>(j, name, 0);
}

// One of the words of E, or an error quoting the text as JSON, so that whatever it holds (a NUL)
// stays in the message.
template <typename E>
E word(const json& j, const char* name, const char* otherwise) {
  const std::string text = value<std::string>(j, name);
  if (auto v = fromWord<E>(text)) return *v;
  throw std::runtime_error(std::string("the status's ") + name + " " + json(text).dump() + " " +
                           otherwise);
}

}  // namespace

std::string encode(const DeviceStatus& s) {
  json j = {
      {"device", s.device},
      {"pid", nullptr},
      {"state", wordOf(s.state)},
      {"appearance", wordOf(s.appearance)},
      {"orientation", wordOf(s.orientation)},
  };
  if (s.state == AppState::NotRunning) return j.dump();
  j["pid"] = s.pid;
  j["transitioning"] = s.transitioning;
  j["frames"] = s.frames;
  j["first_frame_ms"] = orNull(s.firstFrameMs);
  j["last_present_ns"] = orNull(s.lastPresentNs);
  j["cpu_ms"] = s.cpuMs;
  j["screen_updates"] = s.screenUpdates;
  j["touches"] = s.touches;
  j["notification_delegate_set"] = s.notificationDelegateSet;
  j["notification_permission_requested"] = s.notificationPermissionRequested;
  j["width_px"] = s.widthPx;
  j["height_px"] = s.heightPx;
  j["last_trait_change_ns"] = orNull(s.lastTraitChangeNs);
  j["last_transition_end_ns"] = orNull(s.lastTransitionEndNs);
  return j.dump();
}

DeviceStatus decodeStatus(std::string_view text) {
  json j = json::parse(text, nullptr, false);
  if (!j.is_object()) throw std::runtime_error("the status is not a JSON object");
  DeviceStatus s;
  s.device = value<std::string>(j, "device");
  s.state = word<AppState>(j, "state", "is none of iOS's");
  s.appearance = word<Appearance>(j, "appearance", "is neither dark nor light");
  s.orientation = word<DeviceOrientation>(j, "orientation", "is unknown");
  if (s.state == AppState::NotRunning) return s;
  s.pid = whole<int>(j, "pid", 1);
  s.transitioning = value<bool>(j, "transitioning");
  s.frames = whole<std::uint64_t>(j, "frames");
  s.firstFrameMs = optionalDuration(j, "first_frame_ms");
  s.lastPresentNs = optionalTime(j, "last_present_ns");
  s.cpuMs = duration(j, "cpu_ms");
  s.screenUpdates = whole<std::uint64_t>(j, "screen_updates");
  s.touches = whole<std::uint64_t>(j, "touches");
  s.notificationDelegateSet = value<bool>(j, "notification_delegate_set");
  s.notificationPermissionRequested = value<bool>(j, "notification_permission_requested");
  s.widthPx = whole<int>(j, "width_px", 0);
  s.heightPx = whole<int>(j, "height_px", 0);
  s.lastTraitChangeNs = optionalTime(j, "last_trait_change_ns");
  s.lastTransitionEndNs = optionalTime(j, "last_transition_end_ns");
  return s;
}

}  // namespace sim
