// Kerning from a font's legacy `kern` table, as Liberation Sans Regular carries one: applied
// between neighbouring glyphs in measurement and in the drawn image. The pair values are read
// here from the font file's own table.
#include <ft2build.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include FT_FREETYPE_H

#include "text/text_engine.h"
#include "text_helpers.h"

namespace sprig {
namespace {

constexpr float kTextSize = 14;
constexpr std::int64_t kPpem = 971;  // 14 at 78 dpi, in 26.6
constexpr int kUnitsPerEm = 2048;    // Liberation Sans

std::uint32_t u32(const std::vector<char>& b, std::size_t at) {
  return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
         std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint8_t(b[at + 3]);
}
std::uint16_t u16(const std::vector<char>& b, std::size_t at) {
  return static_cast<std::uint16_t>(std::uint8_t(b[at]) << 8 | std::uint8_t(b[at + 1]));
}

// The pairs of the font's horizontal format-0 `kern` subtables, by glyph index.
std::map<std::pair<unsigned, unsigned>, int> kernPairs(const std::vector<char>& font) {
  std::map<std::pair<unsigned, unsigned>, int> pairs;
  const std::size_t tables = u16(font, 4);
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t record = 12 + 16 * i;
    if (u32(font, record) != 0x6b65726e) continue;  // 'kern'
    std::size_t sub = u32(font, record + 8) + 4;
    for (std::size_t n = u16(font, sub - 2); n > 0; --n) {
      const std::size_t length = u16(font, sub + 2), coverage = u16(font, sub + 4);
      if ((coverage & 0xff07) == 0x0001) {  // format 0, horizontal, no cross-stream
        for (std::size_t p = 0, count = u16(font, sub + 6); p < count; ++p) {
          const std::size_t at = sub + 14 + 6 * p;
          pairs[{u16(font, at), u16(font, at + 2)}] = static_cast<std::int16_t>(u16(font, at + 4));
        }
      }
      sub += length;
    }
  }
  return pairs;
}

class Kerning : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = test::liberation("LiberationSans-Regular.ttf");
    pairs_ = kernPairs(test::readFile(path_));
    ASSERT_EQ(FT_Init_FreeType(&library_), 0);
    ASSERT_EQ(FT_New_Face(library_, path_.c_str(), 0, &face_), 0);
    engine_.setFonts({path_, ""});
  }
  void TearDown() override {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }

  // The table's value for a pair of characters, in font units.
  int pair(char left, char right) const {
    const auto found = pairs_.find({FT_Get_Char_Index(face_, static_cast<unsigned char>(left)),
                                    FT_Get_Char_Index(face_, static_cast<unsigned char>(right))});
    return found == pairs_.end() ? 0 : found->second;
  }
  std::int32_t width(const std::string& text, float size = kTextSize) {
    return engine_.measure(text, size, TextStyle::Regular).width;
  }
  // A row's advances, each measured alone, plus its neighbours' pairs scaled to 26.6 at
  // `ppem`, halves away from zero.
  std::int64_t expectedRow(const std::string& row, std::int64_t ppem, float size) {
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
      sum += width(row.substr(i, 1), size);
      if (i > 0) sum += std::lround(pair(row[i - 1], row[i]) * double(ppem) / kUnitsPerEm);
    }
    return sum;
  }

  std::string path_;
  std::map<std::pair<unsigned, unsigned>, int> pairs_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  TextEngine engine_;
};

TEST_F(Kerning, TheFontHasTheTableThisTestReads) {
  EXPECT_GT(pairs_.size(), 100u);
  EXPECT_EQ(pair('W', 'o'), -37);
  // -37 x 971 / 2048 = -17.54, to -18.
  EXPECT_EQ(width("Wo"), width("W") + width("o") - 18);
}

TEST_F(Kerning, WidthsAreAdvancesPlusThePairsOfNeighbours) {
  const std::vector<std::vector<std::string>> cases = {
      {"Wo"},
      {"AVAVAV"},
      {"To Wa"},
      {"Yo, LT.P"},
      {"Hello World!"},
      // Kerning stays within a row.
      {"Wo", "WA"},
      {"A", "V"},
  };
  int kerned = 0;
  for (const std::vector<std::string>& rows : cases) {
    std::string text;
    std::int64_t widest = 0;
    for (const std::string& row : rows) {
      text += (text.empty() ? "" : "\n") + row;
      widest = std::max(widest, expectedRow(row, kPpem, kTextSize));
      for (std::size_t i = 1; i < row.size(); ++i) kerned += pair(row[i - 1], row[i]) != 0;
    }
    EXPECT_EQ(width(text), widest) << text;
  }
  EXPECT_GT(kerned, 10) << "the cases hold pairs the table kerns";
}

TEST_F(Kerning, NoPairAcrossATab) {
  // A tab goes to the next stop from wherever the pen is; the "o" starts there, unkerned.
  EXPECT_EQ(width("W\to"), width("W\t") + width("o"));
}

TEST_F(Kerning, GlyphsAreDrawnWhereKerningPlacesThem) {
  // Large enough that the pair moves the "o" by several pixels: 140 x 3 at 78 dpi is
  // 29120/64 px per em, and -37 units there are 526/64 px.
  constexpr float kSize = 140, kScale = 3;
  const auto lastInkedColumn = [](const Image& image) {
    int last = -1;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        if (image.rgba[4 * (static_cast<std::size_t>(y) * image.width + x) + 3] > 0) {
          last = std::max(last, x);
        }
      }
    }
    return last;
  };
  const Image wo = engine_.render("Wo", kSize, TextStyle::Regular, kScale, {0, 0, 0, 255});
  const Image o = engine_.render("o", kSize, TextStyle::Regular, kScale, {0, 0, 0, 255});
  // The "o" starts after W's advance plus the pair at the drawing size (a size of 420 measures
  // at the same pixels per em), kept to a quarter pixel.
  const std::int64_t pen = width("W", kSize * kScale) + std::lround(-37 * 29120.0 / kUnitsPerEm);
  const double expected = lastInkedColumn(o) + std::round(pen / 16.0) / 4;
  EXPECT_NEAR(lastInkedColumn(wo), expected, 1.0);
  EXPECT_EQ(wo.width, std::lround(width("Wo", kSize) / 64.0 * kScale));
}

}  // namespace
}  // namespace sprig
