#include "system_bars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace sim {
namespace {

DeviceType type(const char* name) { return *findDeviceType(name); }

int pixels(double pt, double scale) { return static_cast<int>(std::lround(pt * scale)); }

SystemBarsOverlay draw(const DeviceType& t, bool landscape, bool dark) {
  const int w = pixels(landscape ? t.heightPt : t.widthPt, t.scale);
  const int h = pixels(landscape ? t.widthPt : t.heightPt, t.scale);
  return drawSystemBars(t, landscape, dark, w, h);
}

// Covered pixels of `o` in the rectangle, in points of `t` (right and bottom excluded).
int covered(const SystemBarsOverlay& o, const DeviceType& t, double x0, double y0, double x1,
            double y1) {
  int n = 0;
  for (int y = pixels(y0, t.scale); y < std::min(o.height, pixels(y1, t.scale)); ++y)
    for (int x = pixels(x0, t.scale); x < std::min(o.width, pixels(x1, t.scale)); ++x)
      n += o.alpha[static_cast<std::size_t>(y) * o.width + x] != 0;
  return n;
}

TEST(SystemBars, WhichTypeShowsWhatInEachOrientation) {
  using L = StatusBarLayout;
  struct Row {
    const char* name;
    bool landscape;
    SystemBars bars;
  };
  const Row table[] = {
      {"iPhone 14", false, {L::Housing, true}},
      // iOS hides an iPhone's status bar in landscape; the home indicator stays.
      {"iPhone 14", true, {L::None, true}},
      {"iPhone 14 Pro Max", false, {L::Housing, true}},
      {"iPhone 14 Pro Max", true, {L::None, true}},
      {"iPhone SE (3rd generation)", false, {L::Centred, false}},
      {"iPhone SE (3rd generation)", true, {L::None, false}},
      {"iPad Pro (11-inch) (4th generation)", false, {L::Split, true}},
      {"iPad Pro (11-inch) (4th generation)", true, {L::Split, true}},
      {"iPad (9th generation)", false, {L::Split, false}},
      {"iPad (9th generation)", true, {L::Split, false}},
  };
  for (const Row& r : table) {
    SCOPED_TRACE(std::string(r.name) + (r.landscape ? ", landscape" : ", portrait"));
    EXPECT_EQ(systemBarsOf(type(r.name), r.landscape), r.bars);
  }
  // A type from JSON without the new keys shows a status bar where its insets leave room.
  const DeviceType plain =
      parseDeviceType(R"({"name": "P", "width_pt": 400, "height_pt": 800, "scale": 2,
                          "insets": {"portrait": {"top": 20, "bottom": 30}}})");
  EXPECT_EQ(systemBarsOf(plain, false), (SystemBars{L::Centred, false}));
  EXPECT_EQ(systemBarsOf(plain, true), SystemBars{});
  EXPECT_TRUE(drawSystemBars(plain, true, false, 1600, 800).empty());
}

TEST(SystemBars, InkIsBlackOnLightAndWhiteOnDark) {
  EXPECT_EQ(systemBarsColor(false), (Rgb{0, 0, 0}));
  EXPECT_EQ(systemBarsColor(true), (Rgb{255, 255, 255}));
  const DeviceType t = type("iPhone 14");
  EXPECT_EQ(draw(t, false, true).color, (Rgb{255, 255, 255}));
  // The shapes are the same in either appearance: only their colour changes.
  EXPECT_EQ(draw(t, false, true).alpha, draw(t, false, false).alpha);
}

TEST(SystemBars, InkOnlyInTheInsetsWhereTheLayoutPutsIt) {
  struct Row {
    const char* name;
    bool landscape;
    // Where the time and the glyphs are, as fractions of the width: each rectangle holds ink.
    double timeFrom, timeTo, glyphsFrom, glyphsTo;
  };
  const Row table[] = {
      {"iPhone 14", false, 0.05, 0.25, 0.75, 0.95},
      {"iPhone 14 Pro Max", false, 0.05, 0.25, 0.75, 0.95},
      {"iPhone SE (3rd generation)", false, 0.45, 0.55, 0.8, 1.0},
      {"iPad Pro (11-inch) (4th generation)", false, 0.0, 0.1, 0.9, 1.0},
      {"iPad Pro (11-inch) (4th generation)", true, 0.0, 0.1, 0.9, 1.0},
      {"iPad (9th generation)", false, 0.0, 0.1, 0.9, 1.0},
  };
  for (const Row& r : table) {
    SCOPED_TRACE(std::string(r.name) + (r.landscape ? ", landscape" : ", portrait"));
    const DeviceType t = type(r.name);
    const SystemBarsOverlay o = draw(t, r.landscape, false);
    ASSERT_FALSE(o.empty());
    const double w = r.landscape ? t.heightPt : t.widthPt;
    const double h = r.landscape ? t.widthPt : t.heightPt;
    const Insets& in = r.landscape ? t.landscape : t.portrait;
    const int all = covered(o, t, 0, 0, w, h);
    const int top = covered(o, t, 0, 0, w, in.top);
    const int bottom = covered(o, t, 0, h - in.bottom, w, h);
    EXPECT_EQ(top + bottom, all) << "ink outside the insets";
    EXPECT_GT(covered(o, t, r.timeFrom * w, 0, r.timeTo * w, in.top), 0) << "no time";
    EXPECT_GT(covered(o, t, r.glyphsFrom * w, 0, r.glyphsTo * w, in.top), 0) << "no glyphs";
    // Nothing between the time and the glyphs (where a housing is).
    EXPECT_EQ(covered(o, t, r.timeTo * w, 0, r.glyphsFrom * w, in.top), 0);
    // The home indicator: a bar in the middle of the bottom inset, or nothing.
    const int centre = covered(o, t, 0.45 * w, h - in.bottom, 0.55 * w, h);
    EXPECT_EQ(centre > 0, t.homeIndicator);
    EXPECT_EQ(bottom, centre > 0 ? covered(o, t, 0.1 * w, h - in.bottom, 0.9 * w, h) : 0);
  }
}

TEST(SystemBars, TheTimeIsDrawnAtEveryScaleWithSoftEdges) {
  // The same type at 1x and 3x: ink in proportion to the pixels, and some pixels partly
  // covered (anti-aliased) rather than all fully on or off.
  DeviceType t = type("iPhone 14");
  t.scale = 1;
  const SystemBarsOverlay small = draw(t, false, false);
  t.scale = 3;
  const SystemBarsOverlay large = draw(t, false, false);
  auto sum = [](const SystemBarsOverlay& o) {
    double s = 0;
    int partial = 0;
    for (std::uint8_t a : o.alpha) {
      s += a / 255.0;
      partial += a != 0 && a != 255;
    }
    return std::pair{s, partial};
  };
  const auto [inkSmall, partialSmall] = sum(small);
  const auto [inkLarge, partialLarge] = sum(large);
  EXPECT_NEAR(inkLarge / inkSmall, 9, 1);
  EXPECT_GT(partialSmall, 50);
  EXPECT_GT(partialLarge, 50);
}

TEST(SystemBars, ShapesFarOffTheFrameAreCutAtItsEdges) {
  // Figures no device type takes (the parser refuses their scales), drawn into a small frame:
  // a point of 4e300 or 4e9 pixels puts the shapes' bounds far beyond what an int holds
  // (the build with the undefined-behaviour sanitizer checks each conversion).
  for (double pt : {1e-300, 1e-9}) {
    SCOPED_TRACE(pt);
    DeviceType t;
    t.widthPt = t.heightPt = pt;
    t.scale = 4 / pt;
    t.portrait = {0.9 * pt, 0, 0.05 * pt, 0};
    t.homeIndicator = true;
    const SystemBarsOverlay o = drawSystemBars(t, false, true, 4, 4);
    EXPECT_EQ(o.width, 4);
    EXPECT_EQ(o.alpha.size(), 16u);
  }
}

TEST(SystemBars, BlendingPutsTheInkOverTheFrame) {
  SystemBarsOverlay o;
  o.width = 4;
  o.height = 1;
  o.color = {255, 255, 255};
  o.alpha = {0, 255, 128, 1};
  std::vector<std::uint8_t> rgba = {10, 20, 30, 255, 10,  20,  30, 255,
                                    0,  0,  0,  255, 200, 100, 0,  255};
  blendSystemBars(o, rgba.data());
  const std::vector<std::uint8_t> expected = {10,  20,  30,  255, 255, 255, 255, 255,
                                              128, 128, 128, 255, 200, 101, 1,   255};
  EXPECT_EQ(rgba, expected);
}

}  // namespace
}  // namespace sim
