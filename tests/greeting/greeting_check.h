// What the greeting screen must look like, pixel by pixel, computed from the layout rules
// independently of the toolkit's code: for the end-to-end suites, and for greeting_check, the
// command that checks any screenshot (ours, or that of Apple's simulator).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "png_image.h"

namespace greeting_test {

struct Gray {
  int background;  // the screen: #303030 dark, #ffffff light
  int foreground;  // the text: #ffffff dark, #212121 light
};
constexpr Gray kDark{48, 255};
constexpr Gray kLight{255, 33};

// Where the text image lands, in pixels.
struct TextBox {
  int x = 0, y = 0, width = 0, height = 0;
  int baseline = 0;  // rows below the box's top
  // Where the ink's centre (the mean of the pixel centres, each weighed by its ink) must be, in
  // the screenshot's pixels: the text moved by one pixel moves it by one pixel.
  double inkCentreX = 0, inkCentreY = 0;
};

// The ink's centre of "Hello World!" at canvas scale 1, from the box's left edge and from the
// baseline (up is negative). Measured on references drawn by FreeType from the font's outlines,
// apart from the toolkit's code (greeting_check_test.cpp keeps them to it).
constexpr double kInkCentreX = 43.96;
constexpr double kInkCentreY = -5.053;
// How far the ink's centre may lie from where it belongs: scan converters that agree on the
// outlines agree on it to a tenth of a pixel, and any shift of a pixel is twice this.
constexpr double kInkCentreTolerance = 0.5;

// Safe-area insets in points.
struct Insets {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// A device type the greeting is checked on, by the name both simulators give it: the figures
// of the real device.
struct DeviceGeometry {
  const char* name;
  int widthPt, heightPt;  // as for portrait
  int scale;              // the screen scale, pixels per point
  double s;               // the canvas scale: the simulators' model gives 163 dpi x scale
  Insets portrait, landscape;
};

// iPhone 14 first.
const std::vector<DeviceGeometry>& deviceGeometries();
// nullptr for a name that is not there.
const DeviceGeometry* findDeviceGeometry(std::string_view name);

// `s` and the insets in pixels give the box: the text sits 12 units inside the safe area's
// top-left corner and its image is the measured text (87.640625 x 20.671875 units) x `s`.
TextBox expectedTextBox(double s, int insetLeftPx, int insetTopPx);

// Rows of the screenshot the check leaves out, at its top and bottom.
struct IgnoredRows {
  int top = 0;
  int bottom = 0;
};

// Checks the whole screenshot; returns "" when it is the greeting screen, else what is wrong.
// Every pixel outside `box` is exactly the background; every pixel inside lies on the blend
// from background to foreground; ink reaches the baseline and nothing is drawn below it; the
// ink's centre is within kInkCentreTolerance of the box's, in both directions.
std::string checkGreeting(const test_support::Image& shot, const TextBox& box, Gray colors,
                          IgnoredRows ignored = {});

// The screen of `device`, held in landscape or not.
struct ExpectedScreen {
  int width = 0, height = 0;  // pixels
  TextBox box;
  // The rows of the top and bottom insets, where a real simulator draws its status bar and
  // its home indicator over the app.
  IgnoredRows systemBars;
};
ExpectedScreen expectedScreen(const DeviceGeometry& device, bool landscape);

// Checks a screenshot of `device`: its size, then checkGreeting, leaving out the system bars'
// rows when `ignoreSystemBars`. Returns "" or what is wrong.
std::string checkScreenshot(const test_support::Image& shot, const DeviceGeometry& device,
                            bool landscape, Gray colors, bool ignoreSystemBars);

}  // namespace greeting_test
