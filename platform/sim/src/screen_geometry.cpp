#include "screen_geometry.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

namespace sim {
namespace {

std::string formatNumber(double v) { return nlohmann::json(v).dump(); }

}  // namespace

ScreenGeometry::ScreenGeometry(DeviceType type, DeviceOrientation orientation)
    : type_(std::move(type)), orientation_(orientation) {}

ios::Size ScreenGeometry::nativeSize() const {
  return {std::round(type_.widthPt * type_.scale), std::round(type_.heightPt * type_.scale)};
}

ios::Size ScreenGeometry::pointSize(DeviceOrientation o) const {
  return isLandscape(o) ? ios::Size{type_.heightPt, type_.widthPt}
                        : ios::Size{type_.widthPt, type_.heightPt};
}

int ScreenGeometry::pixelWidth(DeviceOrientation o) const {
  const ios::Size n = nativeSize();
  return static_cast<int>(isLandscape(o) ? n.height : n.width);
}

int ScreenGeometry::pixelHeight(DeviceOrientation o) const {
  const ios::Size n = nativeSize();
  return static_cast<int>(isLandscape(o) ? n.width : n.height);
}

ios::EdgeInsets ScreenGeometry::insets() const {
  const Insets& in = isLandscape(orientation_) ? type_.landscape : type_.portrait;
  return {in.top, in.left, in.bottom, in.right};
}

std::optional<std::string> ScreenGeometry::outsideScreen(double x, double y) const {
  const ios::Size s = pointSize();
  if (x >= 0 && y >= 0 && x < s.width && y < s.height) return std::nullopt;
  return "the point (" + formatNumber(x) + ", " + formatNumber(y) + ") is outside the " +
         formatNumber(s.width) + " x " + formatNumber(s.height) + " point screen";
}

std::optional<std::string> ScreenGeometry::rotationRefusal() const {
  if (!transitioning_) return std::nullopt;
  return "a rotation to " + std::string(orientationName(target_)) + " is in progress";
}

void ScreenGeometry::beginRotation(DeviceOrientation to) {
  transitioning_ = true;
  target_ = to;
}

void ScreenGeometry::completeRotation() {
  orientation_ = target_;
  transitioning_ = false;
}

}  // namespace sim
