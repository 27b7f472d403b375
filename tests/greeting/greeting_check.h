// What the greeting screen must look like, pixel by pixel, computed from the layout rules
// independently of the toolkit's code.
#pragma once

#include <string>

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
};

// `s` and the insets in pixels give the box: the text sits 12 units inside the safe area's
// top-left corner and its image is the measured text (87.640625 x 20.671875 units) x `s`.
TextBox expectedTextBox(double s, int insetLeftPx, int insetTopPx);

// Checks the whole screenshot; returns "" when it is the greeting screen, else what is wrong.
// Every pixel outside `box` is exactly the background; every pixel inside lies on the blend
// from background to foreground; ink reaches the baseline and nothing is drawn below it.
std::string checkGreeting(const device_test::Image& shot, const TextBox& box, Gray colours);

}  // namespace greeting_test
