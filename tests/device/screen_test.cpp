// What the device shows: screenshots of the probe on every built-in device type in both
// orientations, rotation and appearance changes, checked pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>

#include "iossim_session.h"

namespace device_test {
namespace {

using test_support::Image;
using test_support::IossimSession;
using test_support::readPng;
using test_support::Result;
using test_support::Rgba;
using Lines = std::vector<std::string>;

struct Insets {
  int top, left, bottom, right;  // points
};

// The figures of the real devices, written out here rather than taken from the device's own
// table, so a wrong figure there shows up as a failure.
struct DeviceFigures {
  const char* name;
  int widthPt, heightPt, scale;
  Insets portrait, landscape;
};

const DeviceFigures kDevices[] = {
    {"iPhone 14", 390, 844, 3, {47, 0, 34, 0}, {0, 47, 21, 47}},
    {"iPhone 14 Pro Max", 430, 932, 3, {59, 0, 34, 0}, {0, 59, 21, 59}},
    {"iPhone SE (3rd generation)", 375, 667, 2, {20, 0, 0, 0}, {0, 0, 0, 0}},
    {"iPad Pro (11-inch) (4th generation)", 834, 1194, 2, {24, 0, 20, 0}, {24, 0, 20, 0}},
    {"iPad (9th generation)", 810, 1080, 2, {20, 0, 0, 0}, {20, 0, 0, 0}},
};

const Rgba kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255};

// The probe's screen: `background` everywhere but a 100x100 red square at (x, y) pixels.
void expectProbeScreen(const Image& shot, int width, int height, Rgba background, int x, int y) {
  ASSERT_EQ(shot.width, width);
  ASSERT_EQ(shot.height, height);
  int red = 0, other = 0, minX = width, minY = height, maxX = -1, maxY = -1;
  for (int py = 0; py < height; ++py) {
    for (int px = 0; px < width; ++px) {
      Rgba c = shot.at(px, py);
      if (c == kRed) {
        ++red;
        minX = std::min(minX, px), maxX = std::max(maxX, px);
        minY = std::min(minY, py), maxY = std::max(maxY, py);
      } else if (!(c == background)) {
        ++other;
      }
    }
  }
  EXPECT_EQ(other, 0) << "pixels neither background nor the square";
  EXPECT_EQ(red, 100 * 100);
  EXPECT_EQ(minX, x);
  EXPECT_EQ(minY, y);
  EXPECT_EQ(maxX, x + 99);
  EXPECT_EQ(maxY, y + 99);
}

// The size the probe last said it presented.
std::string lastPresented(const IossimSession& s) {
  Lines console = s.console();
  auto last = std::find_if(console.rbegin(), console.rend(),
                           [](const std::string& l) { return l.rfind("presented ", 0) == 0; });
  return last == console.rend() ? "" : *last;
}

void PrintTo(const DeviceFigures& d, std::ostream* os) { *os << d.name; }

class EveryDevice : public ::testing::TestWithParam<DeviceFigures> {};

TEST_P(EveryDevice, ShowsTheProbeInBothOrientations) {
  const DeviceFigures& d = GetParam();
  IossimSession s;
  s.bootProbe({"--device", d.name});
  const int w = d.widthPt * d.scale, h = d.heightPt * d.scale;

  nlohmann::json st = s.status();
  EXPECT_EQ(st["device"], d.name);
  EXPECT_EQ(st["width_px"], w);
  EXPECT_EQ(st["height_px"], h);
  Lines console = s.console();
  EXPECT_NE(std::find(console.begin(), console.end(), "model x86_64"), console.end());
  expectProbeScreen(s.screenshot(), w, h, kWhite, d.portrait.left * d.scale,
                    d.portrait.top * d.scale);

  // That the turn is reported only as its transition completes, and nothing changes before, is
  // the device's own (Device.RotationIsReportedOnlyWhenItsTransitionCompletes, on a manual
  // clock); here, iossim's rotate turns the screen of the booted app and returns once the turn
  // is over and the app's frame of the new shape is presented: what follows sees it at once.
  const std::string landscape = std::to_string(d.heightPt) + "x" + std::to_string(d.widthPt);
  ASSERT_EQ(s.iossim({"rotate", "landscape-left"}).exitCode, 0);
  Lines calls = s.callbacks();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "viewWillTransitionToSize " + landscape),
            calls.end());
  EXPECT_EQ(calls.back(), "viewDidTransitionToSize " + landscape);
  st = s.status();
  EXPECT_EQ(st["orientation"], "landscape-left");
  EXPECT_EQ(st["transitioning"], false);
  EXPECT_EQ(st["width_px"], h);
  EXPECT_EQ(st["height_px"], w);
  EXPECT_EQ(lastPresented(s), "presented " + std::to_string(h) + "x" + std::to_string(w));
  expectProbeScreen(s.screenshot(), h, w, kWhite, d.landscape.left * d.scale,
                    d.landscape.top * d.scale);

  // And back.
  ASSERT_EQ(s.iossim({"rotate", "portrait"}).exitCode, 0);
  EXPECT_EQ(s.callbacks().back(), "viewDidTransitionToSize " + std::to_string(d.widthPt) + "x" +
                                      std::to_string(d.heightPt));
  expectProbeScreen(s.screenshot(), w, h, kWhite, d.portrait.left * d.scale,
                    d.portrait.top * d.scale);
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryDevice, ::testing::ValuesIn(kDevices), [](const auto& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
});

TEST(Screen, BootsInLandscapeAndDarkWhenAsked) {
  IossimSession s;
  s.bootProbe({"--device", "iPhone 14 Pro Max", "--orientation", "landscape-right", "--appearance",
               "dark"});
  nlohmann::json st = s.status();
  EXPECT_EQ(st["orientation"], "landscape-right");
  EXPECT_EQ(st["appearance"], "dark");
  expectProbeScreen(s.screenshot(), 2796, 1290, kBlack, 59 * 3, 0);
  EXPECT_EQ(s.iossim({"ui", "appearance"}).out, "dark\n");
}

// That a switch is a trait change in every state, and setting the appearance in force none, is
// the device's own (Device.AppearanceSwitchesAreTraitChangesInEveryState, on a manual clock);
// here, iossim's ui appearance reads and sets it, and the app's whole screen follows.
TEST(Screen, AppearanceSwitchesAreTraitChanges) {
  IossimSession s;
  s.bootProbe();
  EXPECT_EQ(s.iossim({"ui", "appearance"}).out, "light\n");
  const size_t seen = s.callbacks().size();
  const long before = s.status()["frames"].get<long>();
  Result r = s.iossim({"ui", "booted", "appearance", "dark"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const Lines calls = s.callbacks();
  ASSERT_EQ(calls.size(), seen + 1);
  EXPECT_EQ(calls.back(), "traitCollectionDidChange dark");
  // Returned once the frame in the new appearance was presented: the screenshot shows it.
  EXPECT_GT(s.status()["frames"].get<long>(), before);
  EXPECT_EQ(s.iossim({"ui", "appearance"}).out, "dark\n");
  EXPECT_EQ(s.status()["appearance"], "dark");
  expectProbeScreen(s.screenshot(), 1170, 2532, kBlack, 0, 47 * 3);
}

// --no-wait returns as the turn or the switch is made, as a script that polls for itself
// wants; what it started still completes. At the home screen the record's change is all there
// is, and rotate and ui appearance return at once.
TEST(Screen, NoWaitReturnsAsTheChangeStarts) {
  IossimSession s;
  s.bootProbe();
  ASSERT_EQ(s.iossim({"rotate", "--no-wait", "landscape-right"}).exitCode, 0);
  ASSERT_EQ(s.iossim({"ui", "appearance", "dark", "--no-wait"}).exitCode, 0);
  s.waitForStatus([](const nlohmann::json& st) {
    return st["orientation"] == "landscape-right" && st["transitioning"] == false &&
           st["appearance"] == "dark";
  });
  // And the waiting forms at home.
  ASSERT_EQ(s.iossim({"terminate", s.udid(), IossimSession::kProbeId}).exitCode, 0);
  ASSERT_EQ(s.iossim({"rotate", "portrait"}).exitCode, 0);
  ASSERT_EQ(s.iossim({"ui", "appearance", "light"}).exitCode, 0);
  const nlohmann::json st = s.status();
  EXPECT_EQ(st["state"], "not running");
  EXPECT_EQ(st["orientation"], "portrait");
  EXPECT_EQ(st["appearance"], "light");
  const Image home = s.screenshot();
  EXPECT_EQ(home.width, 1170);
  EXPECT_EQ(home.height, 2532);
}

TEST(Screen, EveryWayOfNamingTheDeviceTakesTheSameScreenshot) {
  IossimSession s;
  s.bootProbe();
  const std::vector<std::vector<std::string>> forms = {
      {"io", "screenshot"},
      {"io", "booted", "screenshot"},
      {"io", "iPhone 14", "screenshot"},
      {"io", s.udid(), "screenshot"},
      {"io", "--type=png", s.udid(), "screenshot"}};
  std::string first;
  for (size_t i = 0; i < forms.size(); ++i) {
    std::string path = s.work() + "/form" + std::to_string(i) + ".png";
    std::vector<std::string> args = forms[i];
    args.push_back(path);
    Result r = s.iossim(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    Image shot = readPng(path);
    std::string pixels(shot.rgba.begin(), shot.rgba.end());
    if (i == 0) first = pixels;
    EXPECT_EQ(pixels, first) << args[1];
  }
}

}  // namespace
}  // namespace device_test
