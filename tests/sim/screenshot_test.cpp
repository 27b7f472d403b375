// Screenshots with the system's bars, on the device in the test's process: which bars go over
// which frame, and how many copies of a frame its readers hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_harness.h"
#include "system_bars.h"

namespace sim::test {
namespace {

using namespace std::chrono_literals;

// `plain` with the bars of `type` held so and in that appearance over it.
FrameBytes withBars(const Shot& plain, const DeviceType& type, bool landscape, bool dark) {
  FrameBytes expected = *plain.rgba;
  const SystemBarsOverlay bars = drawSystemBars(type, landscape, dark, plain.width, plain.height);
  EXPECT_FALSE(bars.empty());
  if (!bars.empty()) blendSystemBars(bars, expected.data());
  return expected;
}

TEST(Screenshot, ReadersOfOneFrameWithTheBarsShareOneCopy) {
  DeviceHarness device;
  std::vector<DeviceHarness::Pending> readers;
  for (int i = 0; i < 63; ++i) readers.push_back(device.start("screenshot system-bars"));
  ASSERT_TRUE(*readers.front().answer);
  const std::shared_ptr<const FrameBytes> first = readers.front().answer->value().frame;
  ASSERT_TRUE(first);
  for (const DeviceHarness::Pending& reader : readers) {
    ASSERT_TRUE(*reader.answer);
    EXPECT_EQ(reader.answer->value().line, R"(ok {"width":1170,"height":2532})");
    EXPECT_EQ(reader.answer->value().frame, first) << "a copy of its own";
  }
  const Shot plain = device.screenshot();
  EXPECT_NE(plain.rgba, first);
  EXPECT_TRUE(*first == withBars(plain, defaultDeviceType(), false, false));

  // A new frame, a new copy; the old one stays as its readers were sent it.
  const FrameBytes before = *first;
  EXPECT_EQ(device.send("appearance dark").line, R"(ok {"appearance":"dark"})");
  device.advance(DisplayLink::kInterval);
  const Shot dark = device.screenshot("screenshot system-bars");
  EXPECT_NE(dark.rgba, first);
  EXPECT_TRUE(*first == before);
  EXPECT_TRUE(*dark.rgba == withBars(device.screenshot(), defaultDeviceType(), false, true));
}

TEST(Screenshot, TheBarsAreThoseOfTheFramesOwnOrientationAndAppearance) {
  // A square screen: a frame of either orientation has the same size. Its status bar shows in
  // portrait only, its home indicator is longer in landscape.
  DeviceConfig config;
  config.type = parseDeviceType(R"({"name":"Square","width_pt":400,"height_pt":400,"scale":2,
      "insets":{"portrait":{"top":40,"bottom":20},"landscape":{"left":40,"right":40,"bottom":20}},
      "home_indicator":true})");
  DeviceHarness device(config);
  const Shot portrait = device.screenshot();
  const FrameBytes portraitWithBars = withBars(portrait, config.type, false, false);
  EXPECT_TRUE(*device.screenshot("screenshot system-bars").rgba == portraitWithBars);

  // At home the screen turns, and the appearance switches: the app draws nothing, and its last
  // frame is still the portrait one in light, which the screen showed with the portrait bars.
  EXPECT_EQ(device.send("home").line, "ok");
  EXPECT_EQ(device.send("rotate landscape-left").line, "ok {}");
  device.advance(Screen::kRotationDuration);
  EXPECT_EQ(device.status()["orientation"], "landscape-left");
  EXPECT_TRUE(*device.screenshot().rgba == *portrait.rgba);
  EXPECT_TRUE(*device.screenshot("screenshot system-bars").rgba == portraitWithBars);
  EXPECT_EQ(device.send("appearance dark").line, R"(ok {"appearance":"dark"})");
  EXPECT_TRUE(*device.screenshot("screenshot system-bars").rgba == portraitWithBars);

  // Back, the app draws a landscape frame in dark, with the landscape bars over it.
  EXPECT_EQ(device.send("launch").line, "ok");
  device.advance(DisplayLink::kInterval);
  const Shot landscape = device.screenshot();
  EXPECT_FALSE(*landscape.rgba == *portrait.rgba);
  EXPECT_TRUE(*device.screenshot("screenshot system-bars").rgba ==
              withBars(landscape, config.type, true, true));
}

}  // namespace
}  // namespace sim::test
