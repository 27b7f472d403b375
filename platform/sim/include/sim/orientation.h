// How the device is held, as the control socket names it, and the interface orientation it
// gives. Turning the device to the left (counter-clockwise, "landscape-left") puts the home
// side on the right, which UIKit calls the interface orientation LandscapeRight (3);
// "landscape-right" gives LandscapeLeft (4), as UIDeviceOrientation and UIInterfaceOrientation
// are mirror images of each other.
#pragma once

#include <ios/platform.h>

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

constexpr ios::InterfaceOrientation interfaceOrientation(DeviceOrientation o) {
  switch (o) {
    case DeviceOrientation::LandscapeLeft:
      return ios::InterfaceOrientation::LandscapeRight;
    case DeviceOrientation::LandscapeRight:
      return ios::InterfaceOrientation::LandscapeLeft;
    case DeviceOrientation::Portrait:
      break;
  }
  return ios::InterfaceOrientation::Portrait;
}

constexpr bool isLandscape(DeviceOrientation o) { return o != DeviceOrientation::Portrait; }

}  // namespace sim
