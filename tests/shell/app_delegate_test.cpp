// The shell's application delegate on the null platform: what the launch makes of the platform
// and tells the event loop, and the stage each lifecycle callback sets.
#include "app_delegate.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "null_platform.h"
#include "shell_harness.h"

namespace sprig::ios_shell {
namespace {

using null_ios::NullApplication;

class AppDelegateTest : public testing::Test {
 protected:
  NullApplication& system = NullApplication::install();
  test::RecordingEventLoop loop;
  FrameHandover handover;
  AppDelegate delegate{loop, handover};
};

// The null screen: 320 x 480 pixels at 1x, portrait, light, a 20-point safe area at the top.
ScreenUpdate nullScreen(int insetTopPx) {
  return ScreenUpdate{320,        480, 320, 480, 163.0f / 72, Orientation::Portrait,
                      insetTopPx, 0,   0,   0,   false};
}

TEST_F(AppDelegateTest, LaunchMakesOneKeyWindowWithTheRootViewController) {
  system.launch(delegate);
  EXPECT_EQ(system.calls, (std::vector<std::string>{"setNotificationDelegate", "createWindow",
                                                    "setRootViewController", "makeKeyAndVisible"}));
  ASSERT_EQ(system.windows().size(), 1u);
  EXPECT_TRUE(system.windows()[0].isKeyWindow());
  EXPECT_NE(system.windows()[0].rootViewController(), nullptr);
  EXPECT_EQ(system.notificationCenter().delegate(),
            static_cast<ios::UserNotificationCenterDelegate*>(&delegate));
}

// Alive before anything else; then the screen twice: as the loaded view sees it, before the
// window is key and so without a safe area, and again once the window is key, with it.
TEST_F(AppDelegateTest, LaunchSendsAliveThenTheScreenWithoutAndWithTheSafeArea) {
  system.launch(delegate);
  EXPECT_EQ(loop.events,
            (std::vector<Event>{StageEvent{Stage::Alive}, nullScreen(0), nullScreen(20)}));
}

TEST_F(AppDelegateTest, LaunchSendsTheScreenAsTheSystemReportsIt) {
  system.orientation = ios::InterfaceOrientation::LandscapeRight;
  system.safeArea = {0, 44, 21, 44};
  system.style = ios::UserInterfaceStyle::Dark;
  system.screen.native = {640, 960};
  system.screen.scale = 2;
  system.launch(delegate);
  ASSERT_EQ(loop.events.size(), 3u);
  EXPECT_EQ(loop.events[2], (Event{ScreenUpdate{960, 640, 480, 320, 163.0f * 2 / 72,
                                                Orientation::Landscape, 0, 42, 88, 88, true}}));
}

struct LifecycleCase {
  const char* name;
  void (*callback)(NullApplication& system);
  Stage stage;
  friend void PrintTo(const LifecycleCase& c, std::ostream* out) { *out << c.name; }
};

class LifecycleCallback : public AppDelegateTest,
                          public testing::WithParamInterface<LifecycleCase> {};

// Each callback only sets its stage: no screen update, nothing on the platform.
TEST_P(LifecycleCallback, PostsItsStageAlone) {
  system.launch(delegate);
  loop.events.clear();
  system.calls.clear();
  GetParam().callback(system);
  EXPECT_EQ(loop.events, std::vector<Event>{StageEvent{GetParam().stage}});
  EXPECT_TRUE(system.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, LifecycleCallback,
    testing::Values(LifecycleCase{"DidBecomeActive", [](NullApplication& a) { a.becomeActive(); },
                                  Stage::Focused},
                    LifecycleCase{"WillResignActive", [](NullApplication& a) { a.resignActive(); },
                                  Stage::Visible},
                    LifecycleCase{"DidEnterBackground",
                                  [](NullApplication& a) { a.enterBackground(); }, Stage::Alive},
                    LifecycleCase{"WillTerminate", [](NullApplication& a) { a.terminate(); },
                                  Stage::Dead}),
    [](const testing::TestParamInfo<LifecycleCase>& info) { return info.param.name; });

// Lifecycle callbacks after the launch, in order: 'r' resign active, 'b' enter the background,
// 'a' become active, 'd' terminate; 'c' is the event loop taking the drawing context, as it does
// on handling each stage that brings the app on screen.
struct StayCase {
  const char* name;
  const char* steps;
  bool parks;  // whether a frame the loop hands over next waits to be drawn
  friend void PrintTo(const StayCase& c, std::ostream* out) { *out << c.name; }
};

class StayOnScreen : public AppDelegateTest, public testing::WithParamInterface<StayCase> {};

// A stay on screen begins when the app becomes visible and ends when it leaves: resigning
// without leaving neither ends one nor begins another.
TEST_P(StayOnScreen, FollowsTheCallbacks) {
  system.launch(delegate);
  system.becomeActive();
  handover.takeContext();
  for (const char* step = GetParam().steps; *step != '\0'; ++step) {
    if (*step == 'r') system.resignActive();
    if (*step == 'b') system.enterBackground();
    if (*step == 'a') system.becomeActive();
    if (*step == 'd') system.terminate();
    if (*step == 'c') handover.takeContext();
  }
  const DrawList frame;
  test::HandedOverFrame handedOver(handover, frame);
  if (GetParam().parks) {
    EXPECT_TRUE(test::waitUntilParked(handover));
  } else {
    EXPECT_TRUE(handedOver.returned());
    EXPECT_EQ(handover.parked(), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StayOnScreen,
                         testing::Values(StayCase{"Active", "", true},
                                         StayCase{"Resigned", "r", true},
                                         StayCase{"ResignedAndActiveAgain", "ra", true},
                                         StayCase{"InTheBackground", "rb", false},
                                         StayCase{"BackBeforeTheLoopHandledIt", "rba", false},
                                         StayCase{"BackAndHandled", "rbac", true},
                                         StayCase{"TerminatedWhileActive", "d", false}),
                         [](const testing::TestParamInfo<StayCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace sprig::ios_shell
