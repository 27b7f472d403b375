/*
 * Checks how what the system reports about the screen becomes a ScreenUpdate. It covers density by
 * model and integer scale, how a fractional or missing scale becomes an integer, and how pixel and
 * point sizes, orientation, safe-area insets and the dark flag are derived. iphone14 gives a
 * baseline SystemScreen, and each test changes one field of it.
 */
#include "screen_metrics.h"

#include <gtest/gtest.h>

namespace sprig::ios_shell {
namespace {

// One expectation: model string, integer scale and the dpi it should give.
struct DensityCase {
  const char* model;
  int scale;
  float dpi;
};

TEST(ScreenDensity, BaseByModelTimesIntegerScale) {
  // Each row is a per-model base times the scale: 163 or 132 here. Matching is exact: "iPad2,50"
  // gets 132 while "iPad2,5" gets 163, and the lowercase "ipad6,7" and the empty model both get
  // 163.
  const DensityCase cases[] = {
      {"x86_64", 1, 163},   {"x86_64", 2, 326},   {"x86_64", 3, 489},   {"iPhone14,7", 3, 489},
      {"iPad13,4", 1, 132}, {"iPad13,4", 2, 264}, {"iPad13,4", 3, 396}, {"iPad2,5", 2, 326},
      {"iPad2,6", 2, 326},  {"iPad2,7", 2, 326},  {"iPad4,4", 2, 326},  {"iPad4,5", 2, 326},
      {"iPad4,6", 2, 326},  {"iPad4,7", 2, 326},  {"iPad4,8", 2, 264},  {"iPad2,50", 2, 264},
      {"", 2, 326},         {"ipad6,7", 2, 326},
  };
  for (const DensityCase& c : cases) {
    EXPECT_EQ(screenDensity(c.model, c.scale), c.dpi) << c.model << " @" << c.scale;
  }
}

// The fraction is truncated, and a scale below 1 (zero or negative) becomes 1.
TEST(ScreenDensity, IntegerScaleDropsTheFraction) {
  EXPECT_EQ(integerScale(3.0), 3);
  EXPECT_EQ(integerScale(2.88), 2);  // a zoomed display's native scale
  EXPECT_EQ(integerScale(1.0), 1);
  EXPECT_EQ(integerScale(0.0), 1);  // a screen that reports none
  EXPECT_EQ(integerScale(-1.0), 1);
}

// Native pixels are given in portrait at scale 3 with model "x86_64", so the density is 163 x 3 =
// 489. Insets are ordered top, left, bottom, right.
SystemScreen iphone14(ios::InterfaceOrientation orientation, ios::EdgeInsets insets) {
  SystemScreen s;
  s.nativePx = {1170, 2532};
  s.nativeScale = 3;
  s.orientation = orientation;
  s.hasKeyWindow = true;
  s.safeAreaPt = insets;
  s.style = ios::UserInterfaceStyle::Light;
  s.model = "x86_64";
  return s;
}

TEST(ScreenUpdateFromSystem, PortraitIphone) {
  const ScreenUpdate u =
      makeScreenUpdate(iphone14(ios::InterfaceOrientation::Portrait, {47, 0, 34, 0}));
  // Points are pixels over the scale: 1170 / 3 = 390 and 2532 / 3 = 844. The top inset is 47 x 3 =
  // 141 and the bottom is 34 x 3 = 102.
  EXPECT_EQ(u.widthPx, 1170);
  EXPECT_EQ(u.heightPx, 2532);
  EXPECT_FLOAT_EQ(u.widthPt, 390);
  EXPECT_FLOAT_EQ(u.heightPt, 844);
  EXPECT_FLOAT_EQ(u.pixelsPerPoint * 72, 489);
  EXPECT_EQ(u.orientation, Orientation::Portrait);
  EXPECT_EQ(u.insetTopPx, 141);
  EXPECT_EQ(u.insetBottomPx, 102);
  EXPECT_EQ(u.insetLeftPx, 0);
  EXPECT_EQ(u.insetRightPx, 0);
  EXPECT_FALSE(u.dark);
}

TEST(ScreenUpdateFromSystem, LandscapeSwapsTheNativeSize) {
  for (auto o :
       {ios::InterfaceOrientation::LandscapeLeft, ios::InterfaceOrientation::LandscapeRight}) {
    // In both landscapes the width and height swap. Insets {0, 47, 21, 47} give 47 x 3 = 141 on
    // the left and right and 21 x 3 = 63 at the bottom.
    const ScreenUpdate u = makeScreenUpdate(iphone14(o, {0, 47, 21, 47}));
    EXPECT_EQ(u.widthPx, 2532);
    EXPECT_EQ(u.heightPx, 1170);
    EXPECT_EQ(u.orientation, Orientation::Landscape);
    EXPECT_EQ(u.insetLeftPx, 141);
    EXPECT_EQ(u.insetRightPx, 141);
    EXPECT_EQ(u.insetBottomPx, 63);
  }
}

TEST(ScreenUpdateFromSystem, OrientationValues) {
  // Upside-down counts as Portrait, both landscape sides count as Landscape, and Unknown stays
  // Unknown.
  const std::pair<ios::InterfaceOrientation, Orientation> cases[] = {
      {ios::InterfaceOrientation::Unknown, Orientation::Unknown},
      {ios::InterfaceOrientation::Portrait, Orientation::Portrait},
      {ios::InterfaceOrientation::PortraitUpsideDown, Orientation::Portrait},
      {ios::InterfaceOrientation::LandscapeRight, Orientation::Landscape},
      {ios::InterfaceOrientation::LandscapeLeft, Orientation::Landscape},
  };
  for (auto [system, expected] : cases) {
    EXPECT_EQ(makeScreenUpdate(iphone14(system, {})).orientation, expected);
  }
}

TEST(ScreenUpdateFromSystem, InsetsAreTheIntegerPartOfIntegerScaleTimesPoints) {
  // Scale 2.6 truncates to 2, so 47.9 x 2 = 95.8 gives 95, 0.5 x 2 = 1, 33.34 x 2 = 66.68 gives
  // 66, and 0.2 x 2 = 0.4 gives 0. Using 2.6 would have made the top inset 124.
  SystemScreen s = iphone14(ios::InterfaceOrientation::Portrait, {47.9, 0.5, 33.34, 0.2});
  s.nativeScale = 2.6;  // integer scale 2
  const ScreenUpdate u = makeScreenUpdate(s);
  EXPECT_EQ(u.insetTopPx, 95);
  EXPECT_EQ(u.insetLeftPx, 1);
  EXPECT_EQ(u.insetBottomPx, 66);
  EXPECT_EQ(u.insetRightPx, 0);
}

TEST(ScreenUpdateFromSystem, NoKeyWindowMeansNoInsets) {
  // The safe area is set, yet without a key window every inset is zero.
  SystemScreen s = iphone14(ios::InterfaceOrientation::Portrait, {47, 0, 34, 0});
  s.hasKeyWindow = false;
  const ScreenUpdate u = makeScreenUpdate(s);
  EXPECT_EQ(u.insetTopPx, 0);
  EXPECT_EQ(u.insetBottomPx, 0);
}

TEST(ScreenUpdateFromSystem, DarkOnlyForTheDarkStyle) {
  // Unspecified counts as light; only Dark sets the flag.
  const std::pair<ios::UserInterfaceStyle, bool> cases[] = {
      {ios::UserInterfaceStyle::Unspecified, false},
      {ios::UserInterfaceStyle::Light, false},
      {ios::UserInterfaceStyle::Dark, true},
  };
  for (auto [style, dark] : cases) {
    SystemScreen s = iphone14(ios::InterfaceOrientation::Portrait, {});
    s.style = style;
    EXPECT_EQ(makeScreenUpdate(s).dark, dark);
  }
}

}  // namespace
}  // namespace sprig::ios_shell
