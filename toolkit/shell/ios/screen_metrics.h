// Turns what the system reports about the screen into the toolkit's ScreenUpdate.
#pragma once

#include <ios/platform.h>

#include <string>
#include <string_view>

#include "types.h"

namespace sprig::ios_shell {

// Everything read from the system for one screen update.
struct SystemScreen {
  ios::Size nativePx;  // as for portrait
  double nativeScale = 0;
  ios::InterfaceOrientation orientation = ios::InterfaceOrientation::Unknown;
  bool hasKeyWindow = false;
  ios::EdgeInsets safeAreaPt;  // the key window's; ignored without one
  ios::UserInterfaceStyle style = ios::UserInterfaceStyle::Unspecified;
  std::string model;
};

// The system's screen scale with its fraction dropped; 1 when it reports none.
int integerScale(double nativeScale);

// Dots per inch: 163 for iPhones and non-iOS machines, 132 for iPads other than the mini
// models, times the integer screen scale.
float screenDensity(std::string_view model, int integerScale);

ScreenUpdate makeScreenUpdate(const SystemScreen& screen);

// Reads the values above from the running system, for the app's window: the safe area is the
// key window's, the style the window's root view controller's.
SystemScreen readSystemScreen(const ios::Window& window);

}  // namespace sprig::ios_shell
