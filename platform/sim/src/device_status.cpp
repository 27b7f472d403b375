#include "sim/device_status.h"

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

template <typename T>
std::optional<T> optionalValue(const json& j, const char* name) {
  if (field(j, name).is_null()) return std::nullopt;
  return value<T>(j, name);
}

}  // namespace

std::string_view appStateName(AppState state) {
  switch (state) {
    case AppState::Active:
      return "active";
    case AppState::Inactive:
      return "inactive";
    case AppState::Background:
      return "background";
    case AppState::NotRunning:
      break;
  }
  return "not running";
}

std::string encode(const DeviceStatus& s) {
  json j = {
      {"device", s.device},
      {"pid", nullptr},
      {"state", appStateName(s.state)},
      {"appearance", s.dark ? "dark" : "light"},
      {"orientation", orientationName(s.orientation)},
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
  const std::string state = value<std::string>(j, "state");
  bool known = false;
  for (AppState a :
       {AppState::Active, AppState::Inactive, AppState::Background, AppState::NotRunning}) {
    if (state == appStateName(a)) {
      s.state = a;
      known = true;
    }
  }
  if (!known) throw std::runtime_error("the status's state \"" + state + "\" is none of iOS's");
  const std::string appearance = value<std::string>(j, "appearance");
  if (appearance != "dark" && appearance != "light")
    throw std::runtime_error("the status's appearance \"" + appearance +
                             "\" is neither dark nor light");
  s.dark = appearance == "dark";
  const std::string orientation = value<std::string>(j, "orientation");
  auto o = parseOrientation(orientation);
  if (!o) throw std::runtime_error("the status's orientation \"" + orientation + "\" is unknown");
  s.orientation = *o;
  if (s.state == AppState::NotRunning) return s;
  s.pid = value<int>(j, "pid");
  s.transitioning = value<bool>(j, "transitioning");
  s.frames = value<std::uint64_t>(j, "frames");
  s.firstFrameMs = optionalValue<double>(j, "first_frame_ms");
  s.lastPresentNs = optionalValue<std::int64_t>(j, "last_present_ns");
  s.cpuMs = value<double>(j, "cpu_ms");
  s.screenUpdates = value<std::uint64_t>(j, "screen_updates");
  s.touches = value<std::uint64_t>(j, "touches");
  s.notificationDelegateSet = value<bool>(j, "notification_delegate_set");
  s.notificationPermissionRequested = value<bool>(j, "notification_permission_requested");
  s.widthPx = value<int>(j, "width_px");
  s.heightPx = value<int>(j, "height_px");
  s.lastTraitChangeNs = optionalValue<std::int64_t>(j, "last_trait_change_ns");
  s.lastTransitionEndNs = optionalValue<std::int64_t>(j, "last_transition_end_ns");
  return s;
}

}  // namespace sim
