// The screen's geometry in each orientation, which points lie on it, and the rotation that
// changes the orientation only at its end.
#include "screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace sim {
namespace {

using O = DeviceOrientation;

DeviceType phone() {
  DeviceType t;
  t.name = "Test Phone";
  t.widthPt = 390;
  t.heightPt = 844;
  t.scale = 3;
  t.portrait = {47, 0, 34, 0};
  t.landscape = {0, 47, 21, 47};
  return t;
}

TEST(Screen, SizesAndInsetsFollowTheOrientationInForce) {
  const struct {
    O orientation;
    ios::Size points;
    int widthPx, heightPx;
    ios::EdgeInsets insets;
  } cases[] = {
      {O::Portrait, {390, 844}, 1170, 2532, {47, 0, 34, 0}},
      {O::LandscapeLeft, {844, 390}, 2532, 1170, {0, 47, 21, 47}},
      {O::LandscapeRight, {844, 390}, 2532, 1170, {0, 47, 21, 47}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(wordOf(c.orientation)));
    const Screen g(phone(), c.orientation);
    EXPECT_EQ(g.orientation(), c.orientation);
    EXPECT_EQ(g.pointSize(), c.points);
    EXPECT_EQ(g.pixelWidth(), c.widthPx);
    EXPECT_EQ(g.pixelHeight(), c.heightPx);
    EXPECT_EQ(g.insets(), c.insets);
    // The native size is always the portrait one.
    EXPECT_EQ(g.nativeSize(), (ios::Size{1170, 2532}));
    EXPECT_EQ(g.nativeScale(), 3);
  }
}

TEST(Screen, TheNativeSizeIsRoundedToWholePixels) {
  DeviceType t = phone();
  t.widthPt = 100.3;   // 300.9 pixels
  t.heightPt = 200.1;  // 600.3 pixels
  const Screen g(t, O::LandscapeLeft);
  EXPECT_EQ(g.nativeSize(), (ios::Size{301, 600}));
  EXPECT_EQ(g.pixelWidth(), 600);
  EXPECT_EQ(g.pixelHeight(), 301);
}

TEST(Screen, APointOutsideTheScreenIsNamedWithTheScreensSize) {
  const Screen portrait(phone(), O::Portrait);
  const struct {
    double x, y;
    std::optional<std::string> outside;
  } cases[] = {
      {0, 0, std::nullopt},
      {389.999, 843.999, std::nullopt},
      {390, 10, "the point (390, 10) is outside the 390 x 844 point screen"},
      {10, 844, "the point (10, 844) is outside the 390 x 844 point screen"},
      {-0.5, 10, "the point (-0.5, 10) is outside the 390 x 844 point screen"},
      {10, -1e-9, "the point (10, -1e-09) is outside the 390 x 844 point screen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    EXPECT_EQ(portrait.outsideScreen(c.x, c.y), c.outside);
  }
  // In landscape the screen is wide: what lay outside in portrait lies on it.
  const Screen landscape(phone(), O::LandscapeRight);
  EXPECT_EQ(landscape.outsideScreen(500, 100), std::nullopt);
  EXPECT_EQ(landscape.outsideScreen(100, 500),
            "the point (100, 500) is outside the 844 x 390 point screen");
}

TEST(Screen, ARotationTakesEffectAtItsEndAndRefusesASecondMeanwhile) {
  Screen g(phone(), O::Portrait);
  EXPECT_FALSE(g.transitioning());
  EXPECT_EQ(g.heading(), O::Portrait);
  EXPECT_EQ(g.rotationRefusal(), std::nullopt);

  g.beginRotation(O::LandscapeLeft);
  EXPECT_TRUE(g.transitioning());
  EXPECT_EQ(g.heading(), O::LandscapeLeft);
  EXPECT_EQ(g.rotationRefusal(), "a rotation to landscape-left is in progress");
  // Until the end, the old geometry is in force.
  EXPECT_EQ(g.orientation(), O::Portrait);
  EXPECT_EQ(g.pointSize(), (ios::Size{390, 844}));
  EXPECT_EQ(g.insets(), (ios::EdgeInsets{47, 0, 34, 0}));
  EXPECT_EQ(g.outsideScreen(500, 100),
            "the point (500, 100) is outside the 390 x 844 point screen");

  g.completeRotation();
  EXPECT_FALSE(g.transitioning());
  EXPECT_EQ(g.orientation(), O::LandscapeLeft);
  EXPECT_EQ(g.heading(), O::LandscapeLeft);
  EXPECT_EQ(g.pointSize(), (ios::Size{844, 390}));
  EXPECT_EQ(g.insets(), (ios::EdgeInsets{0, 47, 21, 47}));
  EXPECT_EQ(g.rotationRefusal(), std::nullopt);

  g.beginRotation(O::Portrait);
  EXPECT_EQ(g.rotationRefusal(), "a rotation to portrait is in progress");
}

TEST(Screen, LandscapeLeftIsTheInterfaceOrientationLandscapeRight) {
  EXPECT_EQ(interfaceOrientation(DeviceOrientation::Portrait), ios::InterfaceOrientation::Portrait);
  EXPECT_EQ(interfaceOrientation(DeviceOrientation::LandscapeLeft),
            ios::InterfaceOrientation::LandscapeRight);
  EXPECT_EQ(interfaceOrientation(DeviceOrientation::LandscapeRight),
            ios::InterfaceOrientation::LandscapeLeft);
}

}  // namespace
}  // namespace sim
