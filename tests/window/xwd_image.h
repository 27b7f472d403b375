// Captures of the X display as `xwd` writes them (XWD version 7: a big-endian header, the
// colormap, then the pixels), read into the tests' RGBA images; and PNG out, for pictures.
#pragma once

#include <string>

#include "png_image.h"

namespace window_test {

// ZPixmap of 24 or 32 bits per pixel, TrueColor or DirectColor. Throws std::runtime_error on
// anything else or a short file.
test_support::Image readXwd(const std::string& bytes);

test_support::Image crop(const test_support::Image& image, int x, int y, int width, int height);

}  // namespace window_test
