#include "greeting_check.h"

#include <cmath>
#include <sstream>

namespace greeting_test {

TextBox expectedTextBox(double s, int insetLeftPx, int insetTopPx) {
  const double padding = 4;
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
  box.baseline = box.height - (descent26 + 63) / 64;
  return box;
}

std::string checkGreeting(const device_test::Image& shot, const TextBox& box, Gray colours) {
  std::ostringstream problems;
  int reported = 0;
  auto report = [&](int x, int y, const device_test::Rgba& p, const char* what) {
    if (reported++ < 5) {
      problems << what << " at (" << x << "," << y << "): " << int(p.r) << "," << int(p.g) << ","
               << int(p.b) << "," << int(p.a) << "\n";
    }
  };
  const int lo = std::min(colours.background, colours.foreground);
  const int hi = std::max(colours.background, colours.foreground);
  const device_test::Rgba bg{static_cast<std::uint8_t>(colours.background),
                             static_cast<std::uint8_t>(colours.background),
                             static_cast<std::uint8_t>(colours.background), 255};
  int inkBelowBaseline = 0;
  int strongInkAboveBaseline = 0;
  int inkPixels = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const device_test::Rgba p = shot.at(x, y);
      const bool inside =
          x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
      if (!inside) {
        if (!(p == bg)) report(x, y, p, "not the background outside the text");
        continue;
      }
      // Grey text on a grey screen: a blend keeps r = g = b between the two colours.
      if (p.a != 255 || p.r != p.g || p.g != p.b || p.r < lo || p.r > hi) {
        report(x, y, p, "not a blend of background and text");
        continue;
      }
      const double ink = std::abs(p.r - colours.background) /
                         static_cast<double>(std::abs(colours.foreground - colours.background));
      if (ink == 0) continue;
      ++inkPixels;
      const int row = y - box.y;
      if (row > box.baseline) ++inkBelowBaseline;  // the row at the baseline may hold edges
      if (row == box.baseline - 1 && ink > 0.5) ++strongInkAboveBaseline;
    }
  }
  if (shot.width == 0) problems << "no screenshot\n";
  if (inkPixels < 500) problems << "too little ink: " << inkPixels << " pixels\n";
  if (strongInkAboveBaseline == 0) problems << "no ink reaches the baseline\n";
  if (inkBelowBaseline > 0) problems << inkBelowBaseline << " ink pixels below the baseline\n";
  if (reported > 5) problems << "... " << reported << " wrong pixels in all\n";
  return problems.str();
}

}  // namespace greeting_test
