// Device types of the simulated device: the figures of real devices, built in, or read from a
// device-type JSON file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct Insets {  // points
  double top = 0, left = 0, bottom = 0, right = 0;
  friend bool operator==(const Insets&, const Insets&) = default;
};

struct DeviceType {
  std::string name;
  std::string model = "x86_64";      // what the operating system reports
  double widthPt = 0, heightPt = 0;  // portrait
  double scale = 1;
  Insets portrait, landscape;
  // What the system draws over the app: the display's rounded corners (0: square ones) and the
  // home indicator in the bottom inset.
  double cornerRadiusPt = 0;
  bool homeIndicator = false;
  friend bool operator==(const DeviceType&, const DeviceType&) = default;
};

// The longest side, in native pixels, of a screen the device takes; so also the largest
// screenshot a client can be sent. Every iPad's screen fits (the largest is 2064 x 2752), and a
// screenshot of the largest screen, 64 MiB, is read back and sent in well under a second here,
// where one of 16384 x 16384 (1 GiB) held the device's run loop for seconds and took most of
// iossim's time limit to arrive.
constexpr int kMaxNativePixelSide = 4096;

// The scales taken: iOS's screens are 1x, 2x or 3x. Below 1 the app's whole-number screen scale
// is 0; far above 3 a point is a large square of pixels, and what the system draws over the
// app, sized in points, costs the square of the scale to draw.
constexpr double kMinScale = 1;
constexpr double kMaxScale = 4;

// "iPhone 14" first: the default.
const std::vector<DeviceType>& builtinDeviceTypes();
const DeviceType& defaultDeviceType();
std::optional<DeviceType> findDeviceType(std::string_view name);

// {"name": ..., "model": ..., "width_pt": ..., "height_pt": ..., "scale": ...,
//  "insets": {"portrait": {"top":..,"left":..,"bottom":..,"right":..}, "landscape": {...}},
//  "corner_radius_pt": ..., "home_indicator": true|false}
// "model" defaults to "x86_64", missing insets to zero; without "corner_radius_pt" the corners
// are square, without "home_indicator" there is none. The scale is from kMinScale to kMaxScale,
// each side from 1 to kMaxNativePixelSide native pixels (rounded), the insets of each
// orientation leave room on its screen, the radius is at most half the shorter side. Throws
// std::runtime_error with a one-line message naming the field that is wrong.
DeviceType parseDeviceType(std::string_view json);
std::string toJson(const DeviceType& type);

}  // namespace sim
