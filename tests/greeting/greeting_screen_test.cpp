// The greeting screen at launch on every built-in device type, in both orientations and both
// appearances, checked pixel by pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "greeting_check.h"
#include "iossim_session.h"
#include "test_name.h"

namespace greeting_test {
namespace {

using test_support::IossimSession;
using test_support::Result;

struct LaunchCase {
  DeviceGeometry device;
  const char* orientation;
  const char* appearance;
};

std::vector<LaunchCase> launchCases() {
  std::vector<LaunchCase> cases;
  for (const DeviceGeometry& d : deviceGeometries()) {
    for (const char* o : {"portrait", "landscape-left"}) {
      for (const char* a : {"light", "dark"}) cases.push_back({d, o, a});
    }
  }
  return cases;
}

// "iPhoneSE3rdgeneration_Landscape_Dark": the device's name in letters and digits only.
std::string caseName(const testing::TestParamInfo<LaunchCase>& info) {
  std::string name = test_support::lettersAndDigits(info.param.device.name);
  name += std::string(info.param.orientation) == "portrait" ? "_Portrait" : "_Landscape";
  name += std::string(info.param.appearance) == "dark" ? "_Dark" : "_Light";
  return name;
}

// The screenshot with the text's box and what is around it moved by (dx, dy) pixels.
test_support::Image withTextMoved(const test_support::Image& shot, const TextBox& box, int dx,
                                  int dy) {
  test_support::Image moved = shot;
  const int margin = 8;
  for (int y = box.y - margin; y < box.y + box.height + margin; ++y) {
    for (int x = box.x - margin; x < box.x + box.width + margin; ++x) {
      const test_support::Rgba p = shot.at(x, y);
      std::uint8_t* to = &moved.rgba[(static_cast<std::size_t>(y + dy) * moved.width + x + dx) * 4];
      to[0] = p.r;
      to[1] = p.g;
      to[2] = p.b;
      to[3] = p.a;
    }
  }
  return moved;
}

class GreetingAtLaunch : public testing::TestWithParam<LaunchCase> {};

TEST_P(GreetingAtLaunch, ShowsExactlyTheGreeting) {
  const LaunchCase& c = GetParam();
  IossimSession session;
  session.bootApp(HELLO_BUNDLE, "org.sprig.hello",
                  {"--device", c.device.name, "--orientation", c.orientation, "--appearance",
                   c.appearance});
  ASSERT_FALSE(HasFatalFailure());

  const test_support::Image shot = session.screenshot();
  const bool landscape = std::string(c.orientation) != "portrait";
  const Insets& in = landscape ? c.device.landscape : c.device.portrait;
  const TextBox box =
      expectedTextBox(c.device.s, in.left * c.device.scale, in.top * c.device.scale);
  const bool dark = std::string(c.appearance) == "dark";
  EXPECT_EQ(checkGreeting(shot, box, dark ? kDark : kLight), "");
  EXPECT_EQ(shot.width > shot.height, landscape);
  // The layout fixes every pixel: the text one pixel off in any direction is not the greeting.
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dy == 0) continue;
      EXPECT_NE(checkGreeting(withTextMoved(shot, box, dx, dy), box, dark ? kDark : kLight), "")
          << "moved by (" << dx << ", " << dy << ")";
    }
  }

  const nlohmann::json status = session.status();
  EXPECT_EQ(status["frames"], 1) << "one frame at launch, then nothing until something changes";
  EXPECT_EQ(status["notification_permission_requested"], false);
  EXPECT_EQ(status["notification_delegate_set"], true);
  EXPECT_EQ(test_support::readFile(session.state().stderrLog()), "")
      << "a normal start logs nothing";
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, GreetingAtLaunch, testing::ValuesIn(launchCases()), caseName);

TEST(GreetingLayout, DefaultDeviceTextImageTopLeftIs36By177) {
  const TextBox box = expectedTextBox(3.0, 0, 141);
  EXPECT_EQ(box.x, 36);
  EXPECT_EQ(box.y, 177);
  EXPECT_EQ(box.width, 263);
  EXPECT_EQ(box.height, 62);
  EXPECT_EQ(box.baseline, 48);
}

// An iPad model at screen scale 3: 132 dpi x 3 = 396, so s = 2.5.
TEST(GreetingAtLaunchFromDeviceFile, IpadModelAtScale3UsesTwoAndAHalf) {
  IossimSession session;
  const std::string file = session.work() + "/ipad-3x.json";
  std::ofstream(file) << R"({"name": "iPad at 3x", "model": "iPad13,4", "width_pt": 834,
    "height_pt": 1194, "scale": 3,
    "insets": {"portrait": {"top": 24, "bottom": 20}, "landscape": {"top": 24, "bottom": 20}}})";
  session.bootApp(HELLO_BUNDLE, "org.sprig.hello", {"--device-file", file});
  ASSERT_FALSE(HasFatalFailure());
  const test_support::Image shot = session.screenshot();
  EXPECT_EQ(shot.width, 2502);
  EXPECT_EQ(shot.height, 3582);
  const TextBox box = expectedTextBox(2.5, 0, 72);
  EXPECT_EQ(box.x, 30);
  EXPECT_EQ(box.y, 102);
  EXPECT_EQ(box.width, 219);
  EXPECT_EQ(box.height, 52);
  EXPECT_EQ(box.baseline, 40);
  EXPECT_EQ(checkGreeting(shot, box, kLight), "");
}

}  // namespace
}  // namespace greeting_test
