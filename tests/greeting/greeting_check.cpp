/*
 * Derives, from a table of real devices, each screen's pixel size and the box the greeting's text
 * image must fill, then checks a decoded screenshot against them pixel by pixel. checkScreenshot
 * leads: expectedScreen picks the orientation's size and insets, expectedTextBox turns the canvas
 * scale and pixel insets into box, baseline and ink centre, and checkGreeting scans the image.
 * Each check returns an empty string on a match, else one line per problem.
 */
#include "greeting_check.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace greeting_test {

const std::vector<DeviceGeometry>& deviceGeometries() {
  // Built on first call and kept for the program's life, so pointers from findDeviceGeometry stay
  // valid.
  static const std::vector<DeviceGeometry> devices = {
      {"iPhone 14", 390, 844, 3, 3.0, {47, 0, 34, 0}, {0, 47, 21, 47}},
      {"iPhone 14 Pro Max", 430, 932, 3, 3.0, {59, 0, 34, 0}, {0, 59, 21, 59}},
      {"iPhone SE (3rd generation)", 375, 667, 2, 2.0, {20, 0, 0, 0}, {0, 0, 0, 0}},
      {"iPad Pro (11-inch) (4th generation)", 834, 1194, 2, 2.0, {24, 0, 20, 0}, {24, 0, 20, 0}},
      {"iPad (9th generation)", 810, 1080, 2, 2.0, {20, 0, 0, 0}, {20, 0, 0, 0}},
  };
  return devices;
}

const DeviceGeometry* findDeviceGeometry(std::string_view name) {
  for (const DeviceGeometry& d : deviceGeometries()) {
    // Exact, case-sensitive match; the first entry with the name wins.
    if (d.name == name) return &d;
  }
  return nullptr;
}

TextBox expectedTextBox(double s, int insetLeftPx, int insetTopPx) {
  const double padding = 4;
  // The pixel inset goes to units by dividing by s, gains 12 units and is rounded back to pixels:
  // iPhone 14 in portrait (s = 3, insets 0 and 141 px) gives x = 36, y = 177.
  const double x = insetLeftPx / s + 3 * padding;
  const double y = insetTopPx / s + 3 * padding;
  TextBox box;
  box.x = static_cast<int>(std::round(x * s));
  box.y = static_cast<int>(std::round(y * s));
  box.width = static_cast<int>(std::round(87.640625 * s));
  box.height = static_cast<int>(std::round(20.671875 * s));
  // Descent 4.453125 units at 14 x s: ceil of the pixels below the baseline.
  const int ppem26 = static_cast<int>(0.5 + 14 * s * 78 * 64 / 72);
  const int descent26 = static_cast<int>(std::ceil(293.0 * ppem26 / 1000));
  // Adding 63 before dividing by 64 takes the ceiling in whole pixels: at s = 3, descent26 =
  // ceil(853.216) = 854 gives 14, and height 62 puts the baseline at row 48.
  box.baseline = box.height - (descent26 + 63) / 64;
  // At s = 3 with that box the ink's centre is 36 + 131.88 = 167.88 across and 177 + 48 - 15.159 =
  // 209.841 down.
  box.inkCentreX = box.x + kInkCentreX * s;
  box.inkCentreY = box.y + box.baseline + kInkCentreY * s;
  return box;
}

std::string checkGreeting(const test_support::Image& shot, const TextBox& box, Gray colors,
                          IgnoredRows ignored) {
  std::ostringstream problems;
  int reported = 0;
  // Every wrong pixel is counted, but only the first five are printed.
  auto report = [&](int x, int y, const test_support::Rgba& p, const char* what) {
    if (reported++ < 5) {
      problems << what << " at (" << x << "," << y << "): " << int(p.r) << "," << int(p.g) << ","
               << int(p.b) << "," << int(p.a) << "\n";
    }
  };
  const int lo = std::min(colors.background, colors.foreground);
  const int hi = std::max(colors.background, colors.foreground);
  const test_support::Rgba bg{static_cast<std::uint8_t>(colors.background),
                              static_cast<std::uint8_t>(colors.background),
                              static_cast<std::uint8_t>(colors.background), 255};
  int inkBelowBaseline = 0;
  int strongInkAboveBaseline = 0;
  int inkPixels = 0;
  double inkSum = 0, inkX = 0, inkY = 0;  // the ink, and its moments about the screen's origin
  // Ignored rows are neither checked nor counted as ink.
  for (int y = ignored.top; y < shot.height - ignored.bottom; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const test_support::Rgba p = shot.at(x, y);
      const bool inside =
          x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
      if (!inside) {
        // Must equal the background exactly, alpha included.
        if (!(p == bg)) report(x, y, p, "not the background outside the text");
        continue;
      }
      // Grey text on a grey screen: a blend keeps r = g = b between the two colours.
      if (p.a != 255 || p.r != p.g || p.g != p.b || p.r < lo || p.r > hi) {
        report(x, y, p, "not a blend of background and text");
        continue;
      }
      // 0 for background, 1 for full text; in kDark a grey of 152 gives 104 / 207, about 0.502.
      const double ink = std::abs(p.r - colors.background) /
                         static_cast<double>(std::abs(colors.foreground - colors.background));
      if (ink == 0) continue;
      ++inkPixels;
      inkSum += ink;
      // Moments taken at pixel centres, so their mean over inkSum is the ink's centre in
      // screenshot pixels.
      inkX += ink * (x + 0.5);
      inkY += ink * (y + 0.5);
      const int row = y - box.y;
      if (row > box.baseline) ++inkBelowBaseline;  // the row at the baseline may hold edges
      // At least one pixel more than half inked in the row just above the baseline shows that the
      // text stands on it.
      if (row == box.baseline - 1 && ink > 0.5) ++strongInkAboveBaseline;
    }
  }
  // An empty image leaves every counter at zero, so the ink checks below fail too.
  if (shot.width == 0) problems << "no screenshot\n";
  if (inkPixels < 500) problems << "too little ink: " << inkPixels << " pixels\n";
  if (strongInkAboveBaseline == 0) problems << "no ink reaches the baseline\n";
  if (inkBelowBaseline > 0) problems << inkBelowBaseline << " ink pixels below the baseline\n";
  if (inkSum > 0) {
    // A whole-pixel shift of the text moves dx or dy by 1, twice the tolerance.
    const double dx = inkX / inkSum - box.inkCentreX, dy = inkY / inkSum - box.inkCentreY;
    if (std::abs(dx) > kInkCentreTolerance || std::abs(dy) > kInkCentreTolerance) {
      problems << "the text is out of place: its ink's centre is " << dx << " pixels right and "
               << dy << " down of where it belongs\n";
    }
  }
  // The total is added only when some wrong pixels went unlisted.
  if (reported > 5) problems << "... " << reported << " wrong pixels in all\n";
  return problems.str();
}

ExpectedScreen expectedScreen(const DeviceGeometry& device, bool landscape) {
  const Insets& in = landscape ? device.landscape : device.portrait;
  ExpectedScreen screen;
  // Landscape swaps the sides: iPhone 14 gives 2532 x 1170.
  screen.width = (landscape ? device.heightPt : device.widthPt) * device.scale;
  screen.height = (landscape ? device.widthPt : device.heightPt) * device.scale;
  // The canvas scale s places the box, while the integer screen scale turns inset points into
  // pixels.
  screen.box = expectedTextBox(device.s, in.left * device.scale, in.top * device.scale);
  screen.systemBars = {in.top * device.scale, in.bottom * device.scale};
  return screen;
}

std::string checkScreenshot(const test_support::Image& shot, const DeviceGeometry& device,
                            bool landscape, Gray colors, bool ignoreSystemBars) {
  const ExpectedScreen screen = expectedScreen(device, landscape);
  // Size comes first, since the box and ignored rows are computed for the expected screen.
  if (shot.width != screen.width || shot.height != screen.height) {
    return "the screenshot is " + std::to_string(shot.width) + " x " + std::to_string(shot.height) +
           " pixels; the screen of " + device.name + " in " +
           (landscape ? "landscape" : "portrait") + " is " + std::to_string(screen.width) + " x " +
           std::to_string(screen.height) + "\n";
  }
  return checkGreeting(shot, screen.box, colors,
                       ignoreSystemBars ? screen.systemBars : IgnoredRows{});
}

}  // namespace greeting_test
