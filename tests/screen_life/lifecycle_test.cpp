// Background and return, resign and activate, rotation, idling and touches, as a device user
// sees them: frames presented and the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <variant>

#include "hello_session.h"
#include "sim/control_client.h"

namespace screen_life_test {
namespace {

using greeting_test::kDark;
using greeting_test::kLight;
using namespace std::chrono_literals;

// Frames presented over `window` of watching.
int framesDuring(const HelloSession& s, std::chrono::milliseconds window) {
  const int before = s.frames();
  std::this_thread::sleep_for(window);
  return s.frames() - before;
}

TEST(Lifecycle, HomeStopsDrawingAndLaunchDrawsAtOnce) {
  HelloSession s;
  s.boot();
  s.run({"home"});
  ASSERT_TRUE(s.waitForStatus("state", "background"));
  const int frames = s.frames();
  s.run({"ui", "appearance", "dark"});  // a trait change in the background draws nothing
  EXPECT_EQ(framesDuring(s, 500ms), 0);
  EXPECT_EQ(s.frames(), frames);

  s.run({"launch"});
  EXPECT_GT(s.waitForFrameAfter(frames), frames);
  EXPECT_EQ(screenIs(s, iphone14Box(false), kDark), "")
      << "the return shows the current appearance";
  EXPECT_EQ(s.appStderr(), "");
}

TEST(Lifecycle, AppearanceFlippedAndBackInTheBackgroundLeavesTheRightScreen) {
  HelloSession s;
  s.boot({"--appearance", "dark"});
  s.run({"home"});
  ASSERT_TRUE(s.waitForStatus("state", "background"));
  const int frames = s.frames();
  // What the system does to take its light and dark snapshots.
  s.run({"ui", "appearance", "light"});
  s.run({"ui", "appearance", "dark"});
  s.run({"launch"});
  s.waitForFrameAfter(frames);
  EXPECT_EQ(screenIs(s, iphone14Box(false), kDark), "");
}

// The light frame waits for the display refresh as the home request, sent right behind the
// switch, stops it; the system turns dark again in the background. The return draws one frame,
// the dark one: nothing left from before it. A few rounds, since the request may come too late.
TEST(Lifecycle, AFrameWaitingAsTheAppGoesHomeIsNeverDrawn) {
  HelloSession s;
  s.boot({"--appearance", "dark"});
  const sim::ControlClient device(s.state().socket());
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (const sim::command::Command& request :
         {sim::command::Command{sim::command::SetAppearance{sim::Appearance::Light}},
          sim::command::Command{sim::command::Home{}}}) {
      ASSERT_FALSE(std::holds_alternative<sim::reply::Error>(device.request(request)));
    }
    ASSERT_TRUE(s.waitForStatus("state", "background"));
    s.run({"ui", "appearance", "dark"});
    const int frames = s.frames();
    s.run({"launch"});
    EXPECT_GT(s.waitForFrameAfter(frames), frames);
    EXPECT_EQ(framesDuring(s, 300ms), 0);
    EXPECT_EQ(s.frames(), frames + 1);
    EXPECT_EQ(screenIs(s, iphone14Box(false), kDark), "");
  }
  EXPECT_EQ(s.appStderr(), "");
}

TEST(Lifecycle, ResigningActiveKeepsDrawing) {
  HelloSession s;
  s.boot();
  s.run({"resign"});
  ASSERT_TRUE(s.waitForStatus("state", "inactive"));
  const int frames = s.frames();
  s.run({"ui", "appearance", "dark"});
  EXPECT_GT(s.waitForFrameAfter(frames), frames);
  EXPECT_EQ(screenIs(s, iphone14Box(false), kDark), "");
  s.run({"activate"});
  ASSERT_TRUE(s.waitForStatus("state", "active"));
}

TEST(Lifecycle, AnIdleAppDrawsNothing) {
  HelloSession s;
  s.boot();
  EXPECT_EQ(framesDuring(s, 2000ms), 0);
  EXPECT_EQ(s.frames(), 1);
}

// That the old frame stays on the screen until the transition completes is the device's
// (Device.RotationIsReportedOnlyWhenItsTransitionCompletes, on a manual clock) and the shell's
// (LaunchedShell.ARotationIsToldOnceItIsCompleteWithTheNewScreen); here, hello's layout after
// each turn.
TEST(Rotation, TheLayoutFollowsEachTurn) {
  HelloSession s;
  s.boot();
  // rotate returns once the turn is over and its frame presented.
  const int frames = s.frames();
  s.run({"rotate", "landscape-left"});
  EXPECT_EQ(s.status().value("orientation", ""), "landscape-left");
  EXPECT_GT(s.frames(), frames);
  // 12 units inside the landscape safe area's top-left corner, never centred.
  EXPECT_EQ(screenIs(s, iphone14Box(true), kLight), "");

  const int landscapeFrames = s.frames();
  s.run({"rotate", "portrait"});
  EXPECT_EQ(s.status().value("orientation", ""), "portrait");
  EXPECT_GT(s.frames(), landscapeFrames);
  EXPECT_EQ(screenIs(s, iphone14Box(false), kLight), "");
}

TEST(Touches, ChangeNothing) {
  HelloSession s;
  s.boot();
  const test_support::Image before = s.screenshot();
  const int frames = s.frames();
  s.run({"touch", "60", "70"});
  s.run({"touch", "60", "70"});
  s.run({"touch", "60", "70"});  // a double tap after a tap
  s.run({"touch", "200", "400", "--hold", "800"});
  s.run({"drag", "10", "100", "380", "800"});
  s.run({"multitouch", "12"});
  EXPECT_GT(s.status().value("touches", 0), 0);
  EXPECT_EQ(framesDuring(s, 300ms), 0);
  EXPECT_EQ(s.frames(), frames);
  EXPECT_EQ(s.screenshot().rgba, before.rgba);
  EXPECT_EQ(s.status()["state"], "active");
  EXPECT_EQ(s.appStderr(), "");
}

}  // namespace
}  // namespace screen_life_test
