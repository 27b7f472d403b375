// Exact measurement with the built-in font at the theme's text size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>

#include "error_capture.h"
#include "scratch_folder.h"
#include "text/text_engine.h"
#include "text_helpers.h"

namespace sprig {
namespace {

// The theme's text size; at it the comments below scale font units by 971/64 px per em.
constexpr float kTextSize = 14;
// One line of Noto Sans at 14: ceil(1362 x 971 / 1000), ceil(1069 x 971 / 1000),
// ceil(293 x 971 / 1000), in 1/64 unit.
constexpr std::int32_t kLine = 1323, kAscent = 1038, kDescent = 285;

TEST(Measure, HelloWorld) {
  TextEngine engine;
  const TextMetrics m = engine.measure("Hello World!", kTextSize, TextStyle::Regular);
  // TextMetrics compares field by field in the order width, height, ascent, descent, all in 1/64
  // units.
  EXPECT_EQ(m, (TextMetrics{5609, kLine, kAscent, kDescent}));
  // units divides by 64: 5609 / 64 = 87.640625.
  EXPECT_FLOAT_EQ(TextMetrics::units(m.width), 87.640625f);
  EXPECT_FLOAT_EQ(TextMetrics::units(m.height), 20.671875f);
  EXPECT_FLOAT_EQ(TextMetrics::units(m.ascent), 16.21875f);
  EXPECT_FLOAT_EQ(TextMetrics::units(m.descent), 4.453125f);
}

TEST(Measure, StringsTable) {
  struct Case {
    const char* name;
    std::string text;
    std::int32_t width, height;
  };
  // Advances at 971/64 px per em: space 252 (tab stop 1008), a 564, b 597, H 720, e acute
  // 548, euro 555, U+FFFD 971.
  const Case cases[] = {
      {"empty: no width, one line", "", 0, kLine},
      {"one glyph", "H", 720, kLine},
      {"tab alone goes to the first stop", "\t", 1008, kLine},
      {"tab after a short run", "a\tb", 1008 + 597, kLine},
      {"tab past the first stop goes to the second", "ab\t", 2016, kLine},
      {"two rows: widest row, two lines", "Hello\nWorld!", 3000, 2 * kLine},
      {"line feed alone makes two empty rows", "\n", 0, 2 * kLine},
      {"trailing line feed counts a row", "H\n", 720, 2 * kLine},
      {"non-ASCII", "\xC3\xA9", 548, kLine},
      {"three-byte character", "\xE2\x82\xAC", 555, kLine},
      {"invalid byte is U+FFFD", "\xFF", 971, kLine},
      {"cut-short sequence is one U+FFFD", "\xE2\x82", 971, kLine},
      {"carriage return does not split rows: a space-wide blank", "H\rH", 2 * 720 + 252, kLine},
  };
  // One engine serves every case, so the cases share its cache; each must still give exactly its
  // own figures.
  TextEngine engine;
  for (const Case& c : cases) {
    const TextMetrics m = engine.measure(c.text, kTextSize, TextStyle::Regular);
    EXPECT_EQ(m.width, c.width) << c.name;
    EXPECT_EQ(m.height, c.height) << c.name;
    // Ascent and descent come from the font, not the text, so they hold even for the empty string.
    EXPECT_EQ(m.ascent, kAscent) << c.name;
    EXPECT_EQ(m.descent, kDescent) << c.name;
  }
}

TEST(Measure, InvalidBytesMeasureAsReplacementCharacters) {
  TextEngine engine;
  // The literal is split before "b" because a hex escape runs on through hex digits, and "\xAFb"
  // would be read as one escape.
  EXPECT_EQ(engine.measure("a\xC0\xAF"
                           "b",
                           kTextSize, TextStyle::Regular),
            engine.measure("a\xEF\xBF\xBD\xEF\xBF\xBD"
                           "b",
                           kTextSize, TextStyle::Regular));
}

TEST(Measure, ArbitraryBytesMeasureAndDrawWithoutHarm) {
  std::mt19937 random(2024);
  TextEngine engine;
  for (int round = 0; round < 300; ++round) {
    // Lengths run from 0 to 47, so the empty string is covered too.
    std::string text(random() % 48, '\0');
    for (char& c : text) {
      // Mostly raw bytes, with row and tab breaks and UTF-8 lead bytes well represented.
      const char picks[] = {'\n', '\t', '\xE2', '\xF0', '\xC3', '\x80'};
      // About one byte in four comes from the picks, the rest are any byte value.
      c = random() % 4 == 0 ? picks[random() % 6] : static_cast<char>(random());
    }
    const TextMetrics m = engine.measure(text, kTextSize, TextStyle::Regular);
    // Height depends only on the count of line feeds: each row is one line, whatever bytes it
    // holds.
    const auto rows = 1 + std::count(text.begin(), text.end(), '\n');
    ASSERT_EQ(m.height, rows * kLine) << round;
    ASSERT_GE(m.width, 0) << round;
    const Image image = engine.render(text, kTextSize, TextStyle::Regular, 2.5f, {1, 2, 3, 255});
    // The image size is the measured size in 1/64 units, times the scale, rounded to the nearest
    // pixel.
    ASSERT_EQ(image.width, std::lround(m.width / 64.0 * 2.5)) << round;
    ASSERT_EQ(image.height, std::lround(m.height / 64.0 * 2.5)) << round;
    ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width) * image.height * 4);
  }
}

TEST(Measure, EveryStyleIsTheBuiltInFontWithoutSettings) {
  TextEngine engine;
  const TextMetrics regular = engine.measure("Hello World!", kTextSize, TextStyle::Regular);
  for (const TextStyle style :
       {TextStyle::Bold, TextStyle::Italic, TextStyle::BoldItalic, TextStyle::Monospace}) {
    // Without settings all five styles, monospace included, measure exactly like Regular.
    EXPECT_EQ(engine.measure("Hello World!", kTextSize, style), regular) << static_cast<int>(style);
  }
}

TEST(Measure, SizeScalesEveryFigure) {
  TextEngine engine;
  // 28 at 78 dpi: 1941/64 px per em.
  EXPECT_EQ(engine.measure("", 28, TextStyle::Regular), (TextMetrics{0, 2644, 2075, 569}));
}

TEST(Measure, BadSizesGiveNothingAndAnError) {
  // Zero, negative, NaN, infinite and far too large sizes must each be refused.
  const float sizes[] = {0.0f, -14.0f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(), 1e9f};
  TextEngine engine;
  for (const float size : sizes) {
    test_support::ErrorCapture errors;
    // TextMetrics{} is all zeros, not one empty line of some height.
    EXPECT_EQ(engine.measure("Hello", size, TextStyle::Regular), TextMetrics{}) << size;
    ASSERT_EQ(errors.entries.size(), 1u) << size;
    EXPECT_NE(errors.entries[0].find("Invalid text size"), std::string::npos);
  }
}

// A value outside the enum falls back to the built-in font, measuring "H" at its 720.
TEST(Measure, OutOfRangeStyleUsesTheBuiltInFont) {
  TextEngine engine;
  EXPECT_EQ(engine.measure("H", kTextSize, static_cast<TextStyle>(42)).width, 720);
}

// The cache is observable through a font file replaced under a loaded path: until the cache is
// emptied the measurement stays, and until the fonts are set again the loaded face does.
TEST(Measure, CacheHoldsUntilClearedAndFontsUntilSet) {
  test_support::ScratchFolder folder;
  const std::string path = folder / "Swap-Regular.ttf";
  // Copying to a side file and renaming it over the path swaps the file in one step, replacing
  // what was there.
  const auto replace = [&](const char* file) {
    test::copyFile(test::liberation(file), path + ".new");
    std::filesystem::rename(path + ".new", path);
  };
  replace("LiberationSans-Regular.ttf");

  TextEngine engine;
  // Measured before setFonts, so these are the built-in figures.
  const TextMetrics builtin = engine.measure("Hello World!", kTextSize, TextStyle::Regular);
  engine.setFonts({path, ""});
  const TextMetrics regular = engine.measure("Hello World!", kTextSize, TextStyle::Regular);
  ASSERT_NE(regular, builtin);

  replace("LiberationSans-Bold.ttf");
  // The file now holds the bold font, but the figures come back unchanged from the cache.
  EXPECT_EQ(engine.measure("Hello World!", kTextSize, TextStyle::Regular), regular);
  engine.clearCaches();
  // Even with the cache emptied the file is not read again; the face loaded by setFonts stays.
  EXPECT_EQ(engine.measure("Hello World!", kTextSize, TextStyle::Regular), regular)
      << "measured again, with the face loaded before";

  // Setting the same path again reads the file again and picks up the bold font.
  engine.setFonts({path, ""});
  const TextMetrics bold = engine.measure("Hello World!", kTextSize, TextStyle::Regular);
  EXPECT_NE(bold, regular);

  replace("LiberationSans-Regular.ttf");
  engine.setFonts({path, ""});
  EXPECT_EQ(engine.measure("Hello World!", kTextSize, TextStyle::Regular), regular);

  // Empty settings bring every style back to the built-in font.
  engine.setFonts({});
  EXPECT_EQ(engine.measure("Hello World!", kTextSize, TextStyle::Regular), builtin);
}

TEST(Measure, CacheKeysOnSizeAndStyle) {
  test_support::ScratchFolder folder;
  test::copyFile(test::liberation("LiberationSans-Regular.ttf"), folder / "K-Regular.ttf");
  test::copyFile(test::liberation("LiberationSans-Bold.ttf"), folder / "K-Bold.ttf");
  TextEngine engine;
  engine.setFonts({folder / "K-Regular.ttf", ""});
  const TextMetrics regular = engine.measure("Hello", kTextSize, TextStyle::Regular);
  // A different style must not return the Regular entry, so style is part of the cache key.
  EXPECT_NE(engine.measure("Hello", kTextSize, TextStyle::Bold), regular);
  // A different size must not return it either; the repeat below then confirms the original entry
  // is unchanged.
  EXPECT_NE(engine.measure("Hello", 2 * kTextSize, TextStyle::Regular), regular);
  EXPECT_EQ(engine.measure("Hello", kTextSize, TextStyle::Regular), regular);
}

}  // namespace
}  // namespace sprig
