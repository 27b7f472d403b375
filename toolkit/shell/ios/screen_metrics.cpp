#include "screen_metrics.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sprig::ios_shell {
namespace {

// iPad minis, whose pixels are as dense as an iPhone's.
constexpr std::array<std::string_view, 7> kDenseIpads = {"iPad2,5", "iPad2,6", "iPad2,7", "iPad4,4",
                                                         "iPad4,5", "iPad4,6", "iPad4,7"};

// Every value the system names is handled (the switch has no default); anything else it might
// report is Unknown.
Orientation orientationOf(ios::InterfaceOrientation orientation) {
  switch (orientation) {
    case ios::InterfaceOrientation::Portrait:
    case ios::InterfaceOrientation::PortraitUpsideDown:
      return Orientation::Portrait;
    case ios::InterfaceOrientation::LandscapeLeft:
    case ios::InterfaceOrientation::LandscapeRight:
      return Orientation::Landscape;
    case ios::InterfaceOrientation::Unknown:
      break;
  }
  return Orientation::Unknown;
}

}  // namespace

int integerScale(double nativeScale) {
  const int scale = static_cast<int>(nativeScale);
  return scale >= 1 ? scale : 1;
}

float screenDensity(std::string_view model, int scale) {
  float base = 163;
  if (model.starts_with("iPad") &&
      std::find(kDenseIpads.begin(), kDenseIpads.end(), model) == kDenseIpads.end()) {
    base = 132;
  }
  return base * static_cast<float>(scale);
}

ScreenUpdate makeScreenUpdate(const SystemScreen& screen) {
  const bool landscape = ios::isLandscape(screen.orientation);
  const int intScale = integerScale(screen.nativeScale);
  const double pointScale = screen.nativeScale > 0 ? screen.nativeScale : 1.0;

  ScreenUpdate u;
  u.widthPx = static_cast<int>(landscape ? screen.nativePx.height : screen.nativePx.width);
  u.heightPx = static_cast<int>(landscape ? screen.nativePx.width : screen.nativePx.height);
  u.widthPt = static_cast<float>(u.widthPx / pointScale);
  u.heightPt = static_cast<float>(u.heightPx / pointScale);
  u.pixelsPerPoint = screenDensity(screen.model, intScale) / 72.0f;
  u.orientation = orientationOf(screen.orientation);
  if (screen.hasKeyWindow) {
    const auto toPx = [intScale](double pt) { return static_cast<int>(intScale * pt); };
    u.insetTopPx = toPx(screen.safeAreaPt.top);
    u.insetBottomPx = toPx(screen.safeAreaPt.bottom);
    u.insetLeftPx = toPx(screen.safeAreaPt.left);
    u.insetRightPx = toPx(screen.safeAreaPt.right);
  }
  u.dark = screen.style == ios::UserInterfaceStyle::Dark;
  return u;
}

SystemScreen readSystemScreen(const ios::Window& window) {
  ios::Application& app = ios::Application::shared();
  SystemScreen s;
  s.nativePx = app.mainScreen().nativeSize();
  s.nativeScale = app.mainScreen().nativeScale();
  s.orientation = app.interfaceOrientation();
  if (const ios::Window* key = app.keyWindow()) {
    s.hasKeyWindow = true;
    s.safeAreaPt = key->safeAreaInsets();
  }
  s.style = window.userInterfaceStyle();
  s.model = ios::deviceModel();
  return s;
}

}  // namespace sprig::ios_shell
