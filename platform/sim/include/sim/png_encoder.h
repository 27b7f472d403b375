// PNG encoding of the device's frames, shared by the device (the window's Ctrl+S) and iossim
// (io screenshot), so both save a screen the same way.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace sim {

// Writes `height` rows of `width` RGBA8 pixels, top row first, to `file`. Screens are mostly
// flat areas and rows like the one above: the Up filter and run-length deflate (bench/png)
// encode them fastest and smallest, and a noisy frame stays within a few times that. Bands of
// rows are deflated on threads of their own (up to 8), and libpng writes the file around them:
// libpng writing the rows itself makes `iossim io screenshot` 8-10 ms slower on 2 cores, over
// or at its 60 ms (bench/README.md).
// False with `error` set when zlib or libpng fails; the file is then incomplete.
bool encodePng(std::FILE* file, int width, int height, const std::uint8_t* rgba,
               std::string& error);

}  // namespace sim
