// An 8-bit coverage buffer that glyph outlines are scan converted into, one after another,
// and that becomes a premultiplied RGBA image of one colour.
#pragma once

#include <ft2build.h>

#include <cstdint>
#include <vector>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "types.h"

namespace sprig {

class CoverageCanvas {
 public:
  CoverageCanvas(int width, int height);

  // Scan converts `outline` (26.6 pixels, y up, x from the canvas's left edge, y from the
  // baseline `baselineRow` rows below the top) with FreeType's anti-aliasing rasteriser and
  // lays it over what is there. Only the part inside the canvas is rasterised, so nothing is
  // written outside it whatever the outline's position. The outline is moved in place.
  void fill(FT_Library library, FT_Outline& outline, int baselineRow);

  std::uint8_t coverage(int x, int y) const { return coverage_[index(x, y)]; }

  Image toImage(Color color) const;

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int width_, height_;
  std::vector<std::uint8_t> coverage_;
  std::vector<std::uint8_t> scratch_;  // one glyph's bitmap, reused
};

}  // namespace sprig
