// The greeting check against renderings that are not the toolkit's: the greeting drawn by
// FreeType from the built-in font's outlines, by its anti-aliasing rasterizer and by its
// monochrome one at 8 x 8 samples a pixel averaged down, on the screen of every device type.
// Each is the greeting to the check, and each moved by one pixel in any direction is not.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "greeting_check.h"
#include "test_name.h"

namespace greeting_test {
namespace {

using test_support::Image;

enum class Rasterizer { Gray, MonoSupersampled };

// Coverage of the text's pixels, 0 to 1, `kMargin` pixels around the box on every side.
struct Coverage {
  static constexpr int kMargin = 4;
  int width = 0, height = 0;
  std::vector<double> values;
};

class Font {
 public:
  Font() {
    EXPECT_EQ(FT_Init_FreeType(&library_), 0);
    EXPECT_EQ(FT_New_Face(library_, BUILTIN_FONT, 0, &face_), 0) << BUILTIN_FONT;
  }
  ~Font() {
    if (face_ != nullptr) FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // "Hello World!" at canvas scale `s`, laid out by the font's unhinted advances and kerning
  // from the box's left edge, on the box's baseline.
  Coverage draw(double s, const TextBox& box, Rasterizer rasterizer) const {
    const int samples = rasterizer == Rasterizer::Gray ? 1 : 8;
    Coverage out;
    out.width = box.width + 2 * Coverage::kMargin;
    out.height = box.height + 2 * Coverage::kMargin;
    out.values.assign(static_cast<std::size_t>(out.width) * out.height, 0.0);
    // The size the check measures the box with: 14 units at 78 dpi, in 26.6.
    const FT_F26Dot6 ppem26 = static_cast<FT_F26Dot6>(0.5 + 14 * s * 78 * 64 / 72);
    if (FT_Set_Char_Size(face_, 0, ppem26, 72, 72) != 0) {
      ADD_FAILURE() << "FT_Set_Char_Size";
      return out;
    }
    // The pen in 16.16 pixels, from the box's left edge; the baseline's height over the
    // bitmap's bottom edge in pixels (FreeType's y goes up).
    FT_Fixed pen = 0;
    const int baselineUp = out.height - Coverage::kMargin - box.baseline;
    FT_UInt previous = 0;
    for (const char c : std::string("Hello World!")) {
      const FT_UInt glyph = FT_Get_Char_Index(face_, static_cast<FT_ULong>(c));
      if (previous != 0) {
        FT_Vector kern{};
        FT_Get_Kerning(face_, previous, glyph, FT_KERNING_UNSCALED, &kern);
        pen += FT_MulDiv(kern.x, ppem26 << 10, face_->units_per_EM);
      }
      previous = glyph;
      if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
        ADD_FAILURE() << "FT_Load_Glyph " << c;
        continue;
      }
      FT_Outline& outline = face_->glyph->outline;
      FT_Outline_Translate(&outline, Coverage::kMargin * 64 + (pen >> 10), baselineUp * 64);
      if (samples > 1) {
        const FT_Matrix up{samples << 16, 0, 0, samples << 16};
        FT_Outline_Transform(&outline, &up);
      }
      std::vector<unsigned char> buffer;
      FT_Bitmap bitmap{};
      bitmap.width = static_cast<unsigned>(out.width * samples);
      bitmap.rows = static_cast<unsigned>(out.height * samples);
      if (rasterizer == Rasterizer::Gray) {
        bitmap.pitch = static_cast<int>(bitmap.width);
        bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
        bitmap.num_grays = 256;
      } else {
        bitmap.pitch = static_cast<int>((bitmap.width + 7) / 8);
        bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
      }
      buffer.assign(static_cast<std::size_t>(bitmap.pitch) * bitmap.rows, 0);
      bitmap.buffer = buffer.data();
      if (FT_Outline_Get_Bitmap(library_, &outline, &bitmap) != 0) {
        ADD_FAILURE() << "FT_Outline_Get_Bitmap " << c;
        continue;
      }
      // Each glyph on a bitmap of its own, added up: a rasterizer writes its spans, it does not
      // add them.
      for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
          double sum = 0;
          for (int sy = 0; sy < samples; ++sy) {
            const unsigned char* row = &buffer[static_cast<std::size_t>(y * samples + sy) *
                                               static_cast<std::size_t>(bitmap.pitch)];
            for (int sx = 0; sx < samples; ++sx) {
              const int bx = x * samples + sx;
              sum += rasterizer == Rasterizer::Gray ? row[bx] / 255.0
                                                    : (row[bx / 8] >> (7 - bx % 8)) & 1;
            }
          }
          double& value = out.values[static_cast<std::size_t>(y) * out.width + x];
          value = std::min(1.0, value + sum / (samples * samples));
        }
      }
      pen += face_->glyph->linearHoriAdvance;
    }
    return out;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// The screen in `colors` with `text` over it, moved by (dx, dy) pixels from its box.
Image screenWith(const ExpectedScreen& screen, const Coverage& text, Gray colors, int dx,
                 int dy) {
  Image image;
  image.width = screen.width;
  image.height = screen.height;
  image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    std::fill_n(&image.rgba[i], 3, static_cast<std::uint8_t>(colors.background));
    image.rgba[i + 3] = 255;
  }
  for (int y = 0; y < text.height; ++y) {
    for (int x = 0; x < text.width; ++x) {
      const double ink = text.values[static_cast<std::size_t>(y) * text.width + x];
      const int sx = screen.box.x - Coverage::kMargin + x + dx;
      const int sy = screen.box.y - Coverage::kMargin + y + dy;
      if (ink == 0 || sx < 0 || sy < 0 || sx >= image.width || sy >= image.height) continue;
      const auto v = static_cast<std::uint8_t>(
          std::lround(colors.background + ink * (colors.foreground - colors.background)));
      std::fill_n(&image.rgba[(static_cast<std::size_t>(sy) * image.width + sx) * 4], 3, v);
    }
  }
  return image;
}

// The ink's centre of `text`, drawn at its box, less where the check wants it: (dx, dy).
std::pair<double, double> centreOffset(const ExpectedScreen& screen, const Coverage& text) {
  double sum = 0, x = 0, y = 0;
  for (int row = 0; row < text.height; ++row) {
    for (int col = 0; col < text.width; ++col) {
      const double ink = text.values[static_cast<std::size_t>(row) * text.width + col];
      sum += ink;
      x += ink * (screen.box.x - Coverage::kMargin + col + 0.5);
      y += ink * (screen.box.y - Coverage::kMargin + row + 0.5);
    }
  }
  return {x / sum - screen.box.inkCentreX, y / sum - screen.box.inkCentreY};
}

const char* nameOf(Rasterizer r) {
  return r == Rasterizer::Gray ? "FreeType's anti-aliasing rasterizer"
                               : "FreeType's monochrome rasterizer at 8 x 8 samples";
}

struct ScreenCase {
  const DeviceGeometry* device;
  bool landscape;
};

std::vector<ScreenCase> everyScreen() {
  std::vector<ScreenCase> cases;
  for (const DeviceGeometry& device : deviceGeometries()) {
    for (const bool landscape : {false, true}) cases.push_back({&device, landscape});
  }
  return cases;
}

class GreetingCheck : public testing::TestWithParam<ScreenCase> {};

TEST_P(GreetingCheck, OtherRasterizersPassShiftsFail) {
  static const Font font;
  const ScreenCase& c = GetParam();
  const ExpectedScreen screen = expectedScreen(*c.device, c.landscape);
  for (const Rasterizer rasterizer : {Rasterizer::Gray, Rasterizer::MonoSupersampled}) {
    SCOPED_TRACE(nameOf(rasterizer));
    const Coverage text = font.draw(c.device->s, screen.box, rasterizer);
    // Where the outlines put the ink's centre, well within the tolerance: the two rasterizers
    // differ from the toolkit's by at most a tenth of a pixel (the figures are in the test's
    // XML report, --gtest_output=xml).
    const auto [cx, cy] = centreOffset(screen, text);
    RecordProperty(rasterizer == Rasterizer::Gray ? "gray_centre_offset" : "mono8x8_centre_offset",
                   std::to_string(cx) + "," + std::to_string(cy));
    EXPECT_LT(std::abs(cx), kInkCentreTolerance / 2);
    EXPECT_LT(std::abs(cy), kInkCentreTolerance / 2);
    for (const Gray colors : {kDark, kLight}) {
      EXPECT_EQ(checkGreeting(screenWith(screen, text, colors, 0, 0), screen.box, colors), "");
    }
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx == 0 && dy == 0) continue;
        EXPECT_NE(checkGreeting(screenWith(screen, text, kLight, dx, dy), screen.box, kLight), "")
            << "moved by (" << dx << ", " << dy << ")";
      }
    }
  }
}

// "iPhoneSE3rdgeneration_Landscape".
std::string screenName(const testing::TestParamInfo<ScreenCase>& info) {
  return test_support::lettersAndDigits(info.param.device->name) +
         (info.param.landscape ? "_Landscape" : "_Portrait");
}

INSTANTIATE_TEST_SUITE_P(Screens, GreetingCheck, testing::ValuesIn(everyScreen()), screenName);

}  // namespace
}  // namespace greeting_test
