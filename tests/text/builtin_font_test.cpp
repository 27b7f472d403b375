// The font linked into the toolkit is Noto Sans Regular 2.004 with the metrics measurement
// relies on, and it is the one shipped in assets/.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <string>
#include <vector>

#include "text/embedded_font.h"
#include "text_helpers.h"

namespace sprig {
namespace {

// Each test gets its own FreeType library and a face made over the linked-in font bytes, created
// in SetUp and released in TearDown.
class BuiltinFont : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FT_Init_FreeType(&library_), 0);
    // FT_New_Memory_Face does not copy the buffer; the face reads from these bytes for as long as
    // it lives.
    const auto font = builtinFontData();
    ASSERT_EQ(
        FT_New_Memory_Face(library_, font.data(), static_cast<FT_Long>(font.size()), 0, &face_), 0);
  }
  void TearDown() override {
    // face_ stays null when an ASSERT in SetUp fails before the face is made, and TearDown still
    // runs in that case.
    if (face_ != nullptr) FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

TEST_F(BuiltinFont, IsTheShippedAssetByteForByte) {
  const auto font = builtinFontData();
  const std::vector<char> asset = test::readFile(SPRIG_TEST_NOTO_SANS);
  ASSERT_FALSE(asset.empty());
  // The four-iterator std::equal also fails when the lengths differ; the lambda compares each char
  // as an unsigned byte, so bytes above 0x7F match.
  EXPECT_TRUE(std::equal(font.begin(), font.end(), asset.begin(), asset.end(),
                         [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
}

TEST_F(BuiltinFont, PinsNotoSansRegularMetrics) {
  EXPECT_STREQ(face_->family_name, "Noto Sans");
  EXPECT_STREQ(face_->style_name, "Regular");
  EXPECT_EQ(face_->units_per_EM, 1000);

  // FT_Get_Sfnt_Table returns null when the face has no such table, so each ASSERT comes before
  // the table is used.
  const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HEAD));
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->Font_Revision, 0x00020106);  // 2.004 in 16.16
  // Integer-ppem rounding would change every rendered size.
  EXPECT_EQ(head->Flags & 8, 0);

  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
  ASSERT_NE(hhea, nullptr);
  EXPECT_EQ(hhea->Ascender, 1069);
  EXPECT_EQ(hhea->Descender, -293);
  EXPECT_EQ(hhea->Line_Gap, 0);
  EXPECT_EQ(face_->ascender, 1069);
  EXPECT_EQ(face_->descender, -293);
  // With a line gap of 0, the line height is ascender minus descender: 1069 - (-293) = 1362 font
  // units.
  EXPECT_EQ(face_->height, 1069 + 293);

  FT_ULong kernLength = 0;
  // With a null buffer this call only asks for the table's length; an error means the font has no
  // kern table, so nothing in it can move glyph pairs.
  EXPECT_NE(FT_Load_Sfnt_Table(face_, TTAG_kern, 0, nullptr, &kernLength), 0);
  EXPECT_FALSE(FT_HAS_KERNING(face_));
}

TEST_F(BuiltinFont, CoversTheGreetingAndTheReplacementCharacter) {
  // Glyph index 0 is the missing-glyph slot, so each character of the greeting, and U+FFFD, must
  // map to a real glyph.
  for (const char32_t c : std::u32string(U"Hello World!\uFFFD")) {
    EXPECT_NE(FT_Get_Char_Index(face_, c), 0u) << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace sprig
