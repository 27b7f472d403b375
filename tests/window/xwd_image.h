// Captures of the X display as `xwd` writes them (XWD version 7: a big-endian header, the
// colormap, then the pixels), read into the tests' RGBA images; and PNG out, for pictures.
#pragma once

#include <string>

#include "png_image.h"

namespace window_test {

// ZPixmap of 24 or 32 bits per pixel, TrueColor or DirectColor. Throws std::runtime_error on
// anything else or a short file.
device_test::Image readXwd(const std::string& bytes);

device_test::Image crop(const device_test::Image& image, int x, int y, int width, int height);

}  // namespace window_test
