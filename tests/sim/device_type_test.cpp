#include "sim/device_type.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace sim {
namespace {

TEST(DeviceType, BuiltinFigures) {
  ASSERT_EQ(builtinDeviceTypes().size(), 5u);
  EXPECT_EQ(defaultDeviceType().name, "iPhone 14");
  struct Row {
    const char* name;
    double w, h, scale;
    Insets portrait, landscape;
    double cornerRadiusPt;
    bool homeIndicator;
  };
  const Row table[] = {
      {"iPhone 14", 390, 844, 3, {47, 0, 34, 0}, {0, 47, 21, 47}, 47.33, true},
      {"iPhone 14 Pro Max", 430, 932, 3, {59, 0, 34, 0}, {0, 59, 21, 59}, 55, true},
      {"iPhone SE (3rd generation)", 375, 667, 2, {20, 0, 0, 0}, {}, 0, false},
      {"iPad Pro (11-inch) (4th generation)",
       834,
       1194,
       2,
       {24, 0, 20, 0},
       {24, 0, 20, 0},
       18,
       true},
      {"iPad (9th generation)", 810, 1080, 2, {20, 0, 0, 0}, {20, 0, 0, 0}, 0, false},
  };
  for (const Row& r : table) {
    SCOPED_TRACE(r.name);
    auto t = findDeviceType(r.name);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->model, "x86_64");
    EXPECT_EQ(t->widthPt, r.w);
    EXPECT_EQ(t->heightPt, r.h);
    EXPECT_EQ(t->scale, r.scale);
    EXPECT_EQ(t->portrait, r.portrait);
    EXPECT_EQ(t->landscape, r.landscape);
    EXPECT_EQ(t->cornerRadiusPt, r.cornerRadiusPt);
    EXPECT_EQ(t->homeIndicator, r.homeIndicator);
  }
  EXPECT_FALSE(findDeviceType("iPhone 15").has_value());
  EXPECT_FALSE(findDeviceType("iphone 14").has_value());
}

TEST(DeviceType, JsonRoundTripOfEveryBuiltin) {
  for (const DeviceType& t : builtinDeviceTypes()) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(parseDeviceType(toJson(t)), t);
  }
}

TEST(DeviceType, ParsesAMinimalTypeWithDefaults) {
  DeviceType t =
      parseDeviceType(R"({"name": "Tiny", "width_pt": 100, "height_pt": 200.5, "scale": 2.5})");
  EXPECT_EQ(t.name, "Tiny");
  EXPECT_EQ(t.model, "x86_64");
  EXPECT_EQ(t.heightPt, 200.5);
  EXPECT_EQ(t.scale, 2.5);
  EXPECT_EQ(t.portrait, Insets{});
  EXPECT_EQ(t.landscape, Insets{});
  // A file written before types had corners and a home indicator has neither.
  EXPECT_EQ(t.cornerRadiusPt, 0);
  EXPECT_FALSE(t.homeIndicator);

  t = parseDeviceType(
      R"({"name": "Rounded", "width_pt": 100, "height_pt": 200, "scale": 1,
          "corner_radius_pt": 50, "home_indicator": true})");
  EXPECT_EQ(t.cornerRadiusPt, 50);
  EXPECT_TRUE(t.homeIndicator);

  t = parseDeviceType(
      R"({"name": "Phone", "model": "iPhone15,2", "width_pt": 393, "height_pt": 852,
          "scale": 3, "insets": {"landscape": {"left": 59, "right": 59}}})");
  EXPECT_EQ(t.model, "iPhone15,2");
  EXPECT_EQ(t.portrait, Insets{});
  EXPECT_EQ(t.landscape, (Insets{0, 59, 0, 59}));
}

TEST(DeviceType, TakesEveryIPadScreenUpToTheLargestSize) {
  struct Row {
    const char* json;
    int widthPx, heightPx;
  };
  const Row table[] = {
      {R"({"name": "iPad Pro 13-inch", "width_pt": 1032, "height_pt": 1376, "scale": 2})", 2064,
       2752},
      {R"({"name": "iPad Pro 12.9-inch", "width_pt": 1024, "height_pt": 1366, "scale": 2})", 2048,
       2732},
      {R"({"name": "Square", "width_pt": 2048, "height_pt": 2048, "scale": 2})", 4096, 4096},
      {R"({"name": "Tall", "width_pt": 4096, "height_pt": 1365, "scale": 1})", 4096, 1365},
  };
  for (const Row& r : table) {
    SCOPED_TRACE(r.json);
    const DeviceType t = parseDeviceType(r.json);
    EXPECT_EQ(t.widthPt * t.scale, r.widthPx);
    EXPECT_EQ(t.heightPt * t.scale, r.heightPx);
  }
}

TEST(DeviceType, TakesEveryScaleFromOneToFourAndScreensOfOnePixel) {
  for (const char* json : {
           R"({"name": "1x", "width_pt": 4096, "height_pt": 4096, "scale": 1})",
           R"({"name": "4x", "width_pt": 1024, "height_pt": 1024, "scale": 4})",
           R"({"name": "Dot", "width_pt": 1, "height_pt": 1, "scale": 1})",
           R"({"name": "Tiny", "width_pt": 0.125, "height_pt": 1, "scale": 4,
               "insets": {"portrait": {"top": 0.4, "bottom": 0.5}}, "home_indicator": true})",
       }) {
    SCOPED_TRACE(json);
    EXPECT_NO_THROW(parseDeviceType(json));
  }
}

TEST(DeviceType, RejectsBadTypesNamingTheFault) {
  const std::string base = R"("name": "X", "width_pt": 100, "height_pt": 200, "scale": 2)";
  struct Bad {
    std::string json;
    const char* messagePart;
  };
  const Bad table[] = {
      {"", "invalid JSON"},
      {"{", "invalid JSON"},
      {"[1]", "must be an object"},
      {R"({"width_pt": 100, "height_pt": 200, "scale": 2})", "missing field \"name\""},
      {R"({"name": "", "width_pt": 100, "height_pt": 200, "scale": 2})", "\"name\" must not be"},
      {R"({"name": 7, "width_pt": 100, "height_pt": 200, "scale": 2})",
       "\"name\" must be a string"},
      {R"({"name": "X", "height_pt": 200, "scale": 2})", "missing field \"width_pt\""},
      {R"({"name": "X", "width_pt": "100", "height_pt": 200, "scale": 2})",
       "\"width_pt\" must be a number"},
      {R"({"name": "X", "width_pt": 100, "height_pt": 200})", "missing field \"scale\""},
      {R"({"name": "X", "width_pt": 0, "height_pt": 200, "scale": 2})",
       "\"width_pt\" must be positive"},
      {R"({"name": "X", "width_pt": 100, "height_pt": -5, "scale": 2})",
       "\"height_pt\" must be positive"},
      {R"({"name": "X", "width_pt": 100, "height_pt": 200, "scale": 0})",
       "field \"scale\" must be from 1 to 4, not 0"},
      {R"({"name": "X", "width_pt": 100000, "height_pt": 200, "scale": 2})",
       "field \"width_pt\": 1e+05 points at scale 2 exceed the largest screen taken, 4096 "
       "native pixels a side"},
      {R"({"name": "X", "width_pt": 100, "height_pt": 1366, "scale": 3})",
       "field \"height_pt\": 1366 points at scale 3 exceed"},
      {R"({"name": "X", "width_pt": 4096.5, "height_pt": 100, "scale": 1})", "4096 native pixels"},
      // Sides and scales whose product overflows, or whose screen the system's bars, drawn in
      // points, would take seconds to cover: a point of 4096 pixels, or of 1e300.
      {R"({"name": "X", "width_pt": 1.7e308, "height_pt": 100, "scale": 4})",
       "field \"width_pt\": 1.7e+308 points at scale 4 exceed"},
      {R"({"name": "ub", "width_pt": 1e-6, "height_pt": 1e-6, "scale": 4.096e9,
          "insets": {"portrait": {"top": 9e-7, "bottom": 5e-8}}, "home_indicator": true})",
       "field \"scale\" must be from 1 to 4, not 4.096e+09"},
      {R"({"name": "X", "width_pt": 1e-300, "height_pt": 1e-300, "scale": 1e300})",
       "field \"scale\" must be from 1 to 4, not 1e+300"},
      {R"({"name": "X", "width_pt": 1, "height_pt": 1, "scale": 4096})",
       "field \"scale\" must be from 1 to 4"},
      {R"({"name": "X", "width_pt": 100, "height_pt": 200, "scale": 4.5})",
       "field \"scale\" must be from 1 to 4"},
      // Below 1 the app's whole-number screen scale would be 0.
      {R"({"name": "X", "width_pt": 1000, "height_pt": 2000, "scale": 0.5})",
       "field \"scale\" must be from 1 to 4"},
      {R"({"name": "X", "width_pt": 100, "height_pt": 0.4, "scale": 1})",
       "field \"height_pt\": 0.4 points at scale 1 make less than one native pixel"},
      {R"({"name": "X", "model": 3, "width_pt": 100, "height_pt": 200, "scale": 2})",
       "\"model\" must be a string"},
      {"{" + base + R"(, "widht_pt": 3})", "unknown field \"widht_pt\""},
      {"{" + base + R"(, "insets": []})", "\"insets\" must be an object"},
      {"{" + base + R"(, "insets": {"portriat": {}}})", "unknown field \"portriat\""},
      {"{" + base + R"(, "insets": {"portrait": 3}})", "insets.portrait must be an object"},
      {"{" + base + R"(, "insets": {"portrait": {"top": -1}}})",
       "\"top\" in insets.portrait is negative"},
      {"{" + base + R"(, "insets": {"landscape": {"left": "a"}}})",
       "\"left\" in insets.landscape must be a number"},
      {"{" + base + R"(, "insets": {"portrait": {"top": 150, "bottom": 50}}})",
       "portrait insets leave no room"},
      // In landscape the screen is 200 wide and 100 tall.
      {"{" + base + R"(, "insets": {"landscape": {"top": 60, "bottom": 40}}})",
       "the landscape insets leave no room on a 200 x 100 point screen"},
      {"{" + base + R"(, "corner_radius_pt": -1})", "\"corner_radius_pt\" is negative"},
      {"{" + base + R"(, "corner_radius_pt": 50.5})", "more than half the screen's shorter side"},
      {"{" + base + R"(, "corner_radius_pt": "47"})", "\"corner_radius_pt\" must be a number"},
      {"{" + base + R"(, "home_indicator": 1})", "\"home_indicator\" must be true or false"},
  };
  for (const Bad& b : table) {
    SCOPED_TRACE(b.json);
    try {
      parseDeviceType(b.json);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(b.messagePart), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
  // Landscape insets that fit the wider side are fine.
  EXPECT_NO_THROW(
      parseDeviceType("{" + base + R"(, "insets": {"landscape": {"left": 90, "right": 90}}})"));
}

}  // namespace
}  // namespace sim
