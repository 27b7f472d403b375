// ios::Screen on the device type: the main screen's native size and scale, and its geometry:
// the size in points and native pixels and the safe-area insets in the orientation in force;
// and the rotation transition that changes that orientation. A turn begins, lasts
// kRotationDuration, and only at its end does the new orientation come into force (sizes, insets,
// the drawable's shape); while one is in progress a second is refused.
//
// Pure: no clock (the device times the transition and completes it), no GL. Owned by the
// device, on its main thread; it is the application's main screen.
#pragma once

#include <ios/platform.h>

#include <chrono>
#include <optional>
#include <string>

#include "sim/device_type.h"
#include "sim/words.h"

namespace sim {

// Turning the device to the left (counter-clockwise, "landscape-left") puts the home side on the
// right, which UIKit calls the interface orientation LandscapeRight (3); "landscape-right" gives
// LandscapeLeft (4), as UIDeviceOrientation and UIInterfaceOrientation are mirror images of each
// other.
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

class Screen final : public ios::Screen {
 public:
  static constexpr std::chrono::milliseconds kRotationDuration{300};

  Screen(DeviceType type, DeviceOrientation orientation);

  // ios::Screen: portrait native pixels, rounded to whole ones; pixels per point.
  ios::Size nativeSize() const override;
  double nativeScale() const override { return type_.scale; }

  const DeviceType& type() const { return type_; }
  // The orientation in force: during a turn still the one it started from.
  DeviceOrientation orientation() const { return orientation_; }

  ios::Size pointSize(DeviceOrientation o) const;
  int pixelWidth(DeviceOrientation o) const;
  int pixelHeight(DeviceOrientation o) const;
  ios::Size pointSize() const { return pointSize(orientation_); }
  int pixelWidth() const { return pixelWidth(orientation_); }
  int pixelHeight() const { return pixelHeight(orientation_); }
  ios::EdgeInsets insets() const;

  // Why (`x`, `y`), in points, is no point of the screen; nothing when it is one.
  std::optional<std::string> outsideScreen(double x, double y) const;

  // The rotation transition.
  bool transitioning() const { return transitioning_; }
  // Where the screen faces once the turn in progress, if any, is over.
  DeviceOrientation heading() const { return transitioning_ ? target_ : orientation_; }
  // Why no turn may begin now; nothing when one may.
  std::optional<std::string> rotationRefusal() const;
  // Starts a turn to `to`: only when rotationRefusal() is empty.
  void beginRotation(DeviceOrientation to);
  // The turn in progress is over: its orientation is in force.
  void completeRotation();

 private:
  DeviceType type_;
  DeviceOrientation orientation_;
  bool transitioning_ = false;
  DeviceOrientation target_ = DeviceOrientation::Portrait;
};

}  // namespace sim
