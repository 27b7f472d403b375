// How the device is held, as the control socket names it. The interface orientation each gives
// is the device's (screen.h): the protocol knows nothing of the iOS interface.
#pragma once

#include <optional>
#include <string_view>

namespace sim {

enum class DeviceOrientation { Portrait, LandscapeLeft, LandscapeRight };

constexpr std::string_view orientationName(DeviceOrientation o) {
  switch (o) {
    case DeviceOrientation::LandscapeLeft:
      return "landscape-left";
    case DeviceOrientation::LandscapeRight:
      return "landscape-right";
    case DeviceOrientation::Portrait:
      break;
  }
  return "portrait";
}

constexpr std::optional<DeviceOrientation> parseOrientation(std::string_view name) {
  if (name == "portrait") return DeviceOrientation::Portrait;
  if (name == "landscape-left") return DeviceOrientation::LandscapeLeft;
  if (name == "landscape-right") return DeviceOrientation::LandscapeRight;
  return std::nullopt;
}

constexpr bool isLandscape(DeviceOrientation o) { return o != DeviceOrientation::Portrait; }

}  // namespace sim
