// Rendering "Hello World!" and friends into premultiplied RGBA images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "error_capture.h"
#include "text/text_engine.h"
#include "text_helpers.h"

namespace sprig {
namespace {

constexpr float kTextSize = 14;
constexpr Color kWhite{255, 255, 255, 255};

std::uint8_t alphaAt(const Image& image, int x, int y) {
  return image.rgba[4 * (static_cast<std::size_t>(y) * image.width + x) + 3];
}

std::uint8_t rowMaxAlpha(const Image& image, int y) {
  std::uint8_t most = 0;
  for (int x = 0; x < image.width; ++x) most = std::max(most, alphaAt(image, x, y));
  return most;
}

struct Scale {
  float s;
  int width, height, baseline, ascentPx;  // ascentPx: ceil of the ascent at 14 x s
};
// Ascent at 14 x s: ceil(1069 x ppem / 1000) in 26.6 with ppem 1941, 2427, 2912.
constexpr Scale kScales[] = {
    {2.0f, 175, 41, 32, 33}, {2.5f, 219, 52, 40, 41}, {3.0f, 263, 62, 48, 49}};

TEST(Render, GreetingImageSizesAndBaselines) {
  TextEngine engine;
  for (const Scale& c : kScales) {
    const Image image = engine.render("Hello World!", kTextSize, TextStyle::Regular, c.s, kWhite);
    ASSERT_EQ(image.width, c.width) << c.s;
    ASSERT_EQ(image.height, c.height) << c.s;
    ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(c.width * c.height * 4)) << c.s;

    // The flat bottoms of H, l, W stand on the baseline: the row just above it is fully
    // covered somewhere. Below it only the round letters' overshoot (under a pixel) may show.
    EXPECT_EQ(rowMaxAlpha(image, c.baseline - 1), 255) << c.s;
    for (int y = c.baseline + 1; y < image.height; ++y) {
      EXPECT_EQ(rowMaxAlpha(image, y), 0) << "s " << c.s << " row " << y;
    }
    // Nothing above the font's ascent.
    for (int y = 0; y < c.baseline - c.ascentPx; ++y) {
      EXPECT_EQ(rowMaxAlpha(image, y), 0) << "s " << c.s << " row " << y;
    }
    // Ink spans the text: the first and last columns of the box stay clear, as "H" and "!"
    // have side bearings, but ink comes within a few pixels of both ends.
    int first = image.width, last = -1;
    for (int x = 0; x < image.width; ++x) {
      for (int y = 0; y < image.height; ++y) {
        if (alphaAt(image, x, y) > 0) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
      }
    }
    EXPECT_GT(first, 0) << c.s;
    EXPECT_LT(first, 3 * c.s) << c.s;
    EXPECT_LT(last, image.width - 1) << c.s;
    EXPECT_GT(last, image.width - 1 - 4 * c.s) << c.s;
  }
}

TEST(Render, DescendersReachBelowTheBaselineInsideTheImage) {
  TextEngine engine;
  for (const Scale& c : kScales) {
    const Image image = engine.render("gjpqy", kTextSize, TextStyle::Regular, c.s, kWhite);
    ASSERT_EQ(image.height, c.height);
    // Descenders go about 240/1000 em down, the image's descent about 293/1000 em.
    const int descenderRows = static_cast<int>(0.2f * 14 * 78 / 72 * c.s);
    EXPECT_GT(rowMaxAlpha(image, c.baseline + descenderRows - 1), 0) << c.s;
    EXPECT_EQ(rowMaxAlpha(image, image.height - 1), 0) << c.s;
  }
}

TEST(Render, CoverageIsStoredPremultipliedInTheColor) {
  TextEngine engine;
  const Image coverage = engine.render("Hello World!", kTextSize, TextStyle::Regular, 2, kWhite);
  for (const Color color : {Color{33, 33, 33, 255}, Color{200, 100, 50, 128}, Color{255, 0, 7, 1},
                            Color{10, 20, 30, 0}}) {
    const Image image = engine.render("Hello World!", kTextSize, TextStyle::Regular, 2, color);
    ASSERT_EQ(image.rgba.size(), coverage.rgba.size());
    int full = 0, partial = 0;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
      const int c = coverage.rgba[i + 3];
      ASSERT_EQ(coverage.rgba[i], c) << "white keeps coverage in every channel";
      full += c == 255;
      partial += c > 0 && c < 255;
      const int weight = c * color.a;
      ASSERT_EQ(image.rgba[i + 0], (color.r * weight + 32512) / 65025) << i;
      ASSERT_EQ(image.rgba[i + 1], (color.g * weight + 32512) / 65025) << i;
      ASSERT_EQ(image.rgba[i + 2], (color.b * weight + 32512) / 65025) << i;
      ASSERT_EQ(image.rgba[i + 3], (weight + 127) / 255) << i;
      if (c == 255) {
        ASSERT_EQ(image.rgba[i + 3], color.a);
        if (color.a == 255) {
          ASSERT_EQ(image.rgba[i], color.r) << "full coverage is the colour";
        }
      }
    }
    EXPECT_GT(full, 50);
    EXPECT_GT(partial, 50) << "edges are anti-aliased";
  }
  // One value worked by hand: 33 at coverage 128 is 33 x 128 / 255 = 16.6.
  EXPECT_EQ((33 * 128 * 255 + 32512) / 65025, 17);
}

// Pen positions are kept to a quarter pixel: a row of identical glyphs draws each one at one
// of four sub-pixel offsets, so only four distinct bitmaps appear. With exact positions there
// would be eight here (H advances 1432/64 px at s 2), with whole pixels one.
TEST(Render, PenPositionsAreQuarterPixels) {
  TextEngine engine;
  const Image image = engine.render("HHHHHHHHHHHHHHHH", kTextSize, TextStyle::Regular, 2, kWhite);
  std::vector<bool> inked(image.width);
  for (int x = 0; x < image.width; ++x) {
    for (int y = 0; y < image.height; ++y) inked[x] = inked[x] || alphaAt(image, x, y) > 0;
  }
  std::set<std::vector<std::uint8_t>> shapes;
  int glyphs = 0;
  for (int x = 0; x < image.width;) {
    if (!inked[x]) {
      ++x;
      continue;
    }
    const int begin = x;
    while (x < image.width && inked[x]) ++x;
    std::vector<std::uint8_t> shape;
    for (int y = 0; y < image.height; ++y) {
      for (int i = begin; i < x; ++i) shape.push_back(alphaAt(image, i, y));
      shape.push_back(0xFF);  // keeps widths apart
    }
    shapes.insert(shape);
    ++glyphs;
  }
  EXPECT_EQ(glyphs, 16);
  EXPECT_EQ(shapes.size(), 4u);
}

TEST(Render, RowsAreWholeLinesApart) {
  TextEngine engine;
  const Image one = engine.render("H", kTextSize, TextStyle::Regular, 2, kWhite);
  const Image two = engine.render("H\nH", kTextSize, TextStyle::Regular, 2, kWhite);
  ASSERT_EQ(one.height, 41);
  ASSERT_EQ(two.height, 83);  // 2 x 1323 / 64 x 2 = 82.7
  ASSERT_EQ(two.width, one.width);
  // At 14 x 2 a line is 2644/64 = 41.3 px, so the second row sits 41 rows lower.
  for (int y = 0; y < two.height; ++y) {
    for (int x = 0; x < two.width; ++x) {
      const int expected = y < 41 ? alphaAt(one, x, y) : y < 82 ? alphaAt(one, x, y - 41) : 0;
      ASSERT_EQ(alphaAt(two, x, y), expected) << x << ", " << y;
    }
  }
}

TEST(Render, GlyphsOverhangingTheImageAreClipped) {
  // j hangs left of its origin, f past its advance, stacked accents above the ascent.
  TextEngine engine;
  for (const char* text :
       {"j", "jjj", "f", "\xC7\xBA", "\xE1\xBA\xAA", "W\nj\n\nf", "\t\xC6\x80"}) {
    for (const Scale& c : kScales) {
      const TextMetrics m = engine.measure(text, kTextSize, TextStyle::Regular);
      const Image image = engine.render(text, kTextSize, TextStyle::Regular, c.s, kWhite);
      EXPECT_EQ(image.width, static_cast<int>(std::lround(m.width / 64.0 * c.s))) << text;
      EXPECT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width) * image.height * 4);
      int ink = 0;
      for (std::size_t i = 3; i < image.rgba.size(); i += 4) ink += image.rgba[i] > 0;
      EXPECT_GT(ink, 0) << text << " at " << c.s;
    }
  }
}

TEST(Render, OverlappingGlyphsSaturateCoverage) {
  // Combining marks have no advance and land on top of their base, and on each other.
  // Coverage must add up to full at most, never wrap past it.
  TextEngine engine;
  const Image image =
      engine.render("l\xCC\xB8\xCC\xB8\xCC\xB8\xCC\xB8", kTextSize, TextStyle::Regular, 3, kWhite);
  ASSERT_GT(image.width, 0);
  int full = 0;
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) full += image.rgba[i] == 255;
  EXPECT_GT(full, 0);
}

TEST(Render, EmptyTextIsAnEmptyRowOfTheLineHeight) {
  TextEngine engine;
  const Image image = engine.render("", kTextSize, TextStyle::Regular, 2, kWhite);
  EXPECT_EQ(image.width, 0);
  EXPECT_EQ(image.height, 41);
  EXPECT_TRUE(image.rgba.empty());
}

TEST(Render, BadScalesAndHugeImagesGiveNothingAndAnError) {
  struct Case {
    const char* name;
    float size, scale;
    const char* message;
  };
  const Case cases[] = {
      {"zero scale", kTextSize, 0.0f, "Invalid text scale"},
      {"negative scale", kTextSize, -2.0f, "Invalid text scale"},
      {"NaN scale", kTextSize, std::numeric_limits<float>::quiet_NaN(), "Invalid text scale"},
      {"infinite scale", kTextSize, std::numeric_limits<float>::infinity(), "Invalid text scale"},
      {"image too large", kTextSize, 1000.0f, "Text image too large"},
      {"bad size", -1.0f, 2.0f, "Invalid text size"},
  };
  TextEngine engine;
  for (const Case& c : cases) {
    test_support::ErrorCapture errors;
    EXPECT_EQ(engine.render("Hello World!", c.size, TextStyle::Regular, c.scale, kWhite), Image{})
        << c.name;
    ASSERT_EQ(errors.entries.size(), 1u) << c.name;
    EXPECT_NE(errors.entries[0].find(c.message), std::string::npos) << c.name;
  }
}

TEST(Render, SameInputSameImage) {
  TextEngine engine;
  const Image first = engine.render("Hello World!", kTextSize, TextStyle::Regular, 2.5f, kWhite);
  engine.clearCaches();
  EXPECT_EQ(engine.render("Hello World!", kTextSize, TextStyle::Regular, 2.5f, kWhite), first);
}

}  // namespace
}  // namespace sprig
