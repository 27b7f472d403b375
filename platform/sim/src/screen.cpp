#include "screen.h"

#include <cmath>
#include <utility>

#include "sim/shortest_number.h"

namespace sim {

Screen::Screen(DeviceType type, DeviceOrientation orientation)
    : type_(std::move(type)), orientation_(orientation) {}

ios::Size Screen::nativeSize() const {
  return {std::round(type_.widthPt * type_.scale), std::round(type_.heightPt * type_.scale)};
}

ios::Size Screen::pointSize(DeviceOrientation o) const {
  return isLandscape(o) ? ios::Size{type_.heightPt, type_.widthPt}
                        : ios::Size{type_.widthPt, type_.heightPt};
}

int Screen::pixelWidth(DeviceOrientation o) const {
  const ios::Size n = nativeSize();
  return static_cast<int>(isLandscape(o) ? n.height : n.width);
}

int Screen::pixelHeight(DeviceOrientation o) const {
  const ios::Size n = nativeSize();
  return static_cast<int>(isLandscape(o) ? n.width : n.height);
}

ios::EdgeInsets Screen::insets() const {
  const Insets& in = isLandscape(orientation_) ? type_.landscape : type_.portrait;
  return {in.top, in.left, in.bottom, in.right};
}

std::optional<std::string> Screen::outsideScreen(double x, double y) const {
  const ios::Size s = pointSize();
  if (x >= 0 && y >= 0 && x < s.width && y < s.height) return std::nullopt;
  return "the point (" + shortestNumber(x) + ", " + shortestNumber(y) + ") is outside the " +
         shortestNumber(s.width) + " x " + shortestNumber(s.height) + " point screen";
}

std::optional<std::string> Screen::rotationRefusal() const {
  if (!transitioning_) return std::nullopt;
  return "a rotation to " + std::string(wordOf(target_)) + " is in progress";
}

void Screen::beginRotation(DeviceOrientation to) {
  transitioning_ = true;
  target_ = to;
}

void Screen::completeRotation() {
  orientation_ = target_;
  transitioning_ = false;
}

}  // namespace sim
