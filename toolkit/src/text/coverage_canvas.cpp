/*
 * Scan converts glyph outlines into an 8-bit coverage buffer and turns it into a premultiplied
 * image. Each fill clips the outline's pixel box to the canvas, has FreeType rasterise only that
 * box into a reused scratch bitmap, and lays the result over the stored coverage; toImage then
 * weights one colour by that coverage.
 */
#include "text/coverage_canvas.h"

#include <algorithm>

#include "text/fixed_point.h"

namespace sprig {
namespace {

// a + b - ab: coverage laid "over" coverage, never past full.
std::uint8_t over(std::uint8_t top, std::uint8_t below) {
  // Rounded to nearest, and never above 255: with top 128 over below 128, (128 × 127 + 127) / 255
  // = 64, giving 192; with below 255 the sum is exactly 255.
  return static_cast<std::uint8_t>(top + (below * (255 - top) + 127) / 255);
}

}  // namespace

// Negative sizes become 0, leaving an empty buffer; every fill on it then stops at the clipped-box
// check.
CoverageCanvas::CoverageCanvas(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      coverage_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

void CoverageCanvas::fill(FT_Library library, FT_Outline& outline, int baselineRow) {
  // An outline without points, such as a space's, has nothing to draw.
  if (outline.n_points == 0) return;
  FT_BBox box;
  FT_Outline_Get_CBox(&outline, &box);
  // The glyph's pixel box, clipped to the canvas; rows count down from the top.
  const auto left = std::max<std::int64_t>(fixed::floorPixels(box.xMin), 0);
  // With yMax 640 (10 px) and baselineRow 12, top is row 2; with yMin -192, bottom is row 15.
  const auto right = std::min<std::int64_t>(fixed::ceilPixels(box.xMax), width_);
  const auto top = std::max<std::int64_t>(baselineRow - fixed::ceilPixels(box.yMax), 0);
  const auto bottom = std::min<std::int64_t>(baselineRow - fixed::floorPixels(box.yMin), height_);
  if (left >= right || top >= bottom) return;

  const auto width = static_cast<unsigned>(right - left);
  const auto rows = static_cast<unsigned>(bottom - top);
  // Zeroed so that no pixel of an earlier glyph remains in the scratch bitmap.
  scratch_.assign(std::size_t{width} * rows, 0);
  FT_Bitmap bitmap{};
  bitmap.width = width;
  bitmap.rows = rows;
  bitmap.pitch = static_cast<int>(width);
  bitmap.buffer = scratch_.data();
  bitmap.num_grays = 256;
  bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
  // FreeType renders with the bitmap's lower-left corner at the outline's origin.
  FT_Outline_Translate(&outline, -left * 64, -(baselineRow - bottom) * 64);
  // On a rasteriser error the glyph is skipped and the canvas is unchanged, though the outline
  // stays moved.
  if (FT_Outline_Get_Bitmap(library, &outline, &bitmap) != 0) return;

  // A positive pitch makes scratch row 0 the top row, so scratch row y lands on canvas row top +
  // y.
  for (unsigned y = 0; y < rows; ++y) {
    const std::uint8_t* src = scratch_.data() + std::size_t{y} * width;
    std::uint8_t* dst = coverage_.data() + index(static_cast<int>(left), static_cast<int>(top + y));
    for (unsigned x = 0; x < width; ++x) dst[x] = over(src[x], dst[x]);
  }
}

Image CoverageCanvas::toImage(Color color) const {
  Image image;
  image.width = width_;
  image.height = height_;
  image.rgba.resize(coverage_.size() * 4);
  // With coverage 128, alpha 255 and red 200: weight 32640, red (6528000 + 32512) / 65025 = 100,
  // alpha (32640 + 127) / 255 = 128.
  constexpr int kFull = 255 * 255;
  for (std::size_t i = 0; i < coverage_.size(); ++i) {
    const int weight = coverage_[i] * color.a;  // coverage x alpha, out of 255^2
    std::uint8_t* px = image.rgba.data() + 4 * i;
    px[0] = static_cast<std::uint8_t>((color.r * weight + kFull / 2) / kFull);
    px[1] = static_cast<std::uint8_t>((color.g * weight + kFull / 2) / kFull);
    px[2] = static_cast<std::uint8_t>((color.b * weight + kFull / 2) / kFull);
    px[3] = static_cast<std::uint8_t>((weight + 127) / 255);
  }
  return image;
}

}  // namespace sprig
