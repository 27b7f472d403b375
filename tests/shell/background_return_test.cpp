// The shell with the toolkit's real event loop on the null platform, the loop stepped on a
// thread of its own against a manual clock: what the app draws around a stay in the background.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <chrono>
#include <future>
#include <ostream>
#include <string>

#include "app.h"
#include "app_delegate.h"
#include "label.h"
#include "null_platform.h"
#include "offscreen_gl.h"
#include "shell_harness.h"
#include "theme.h"

namespace sprig::ios_shell {
namespace {

using null_ios::NullApplication;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

class ManualClock final : public Clock {
 public:
  nanoseconds now() const override { return now_; }
  void advance(nanoseconds by) { now_ += by; }

 private:
  nanoseconds now_{1'000'000'000};
};

// One turn of the event loop, as its thread takes it: every event posted so far, then the frame
// requests due. It runs on a thread of its own, since it may wait in the hand-over for the main
// thread; one still waiting when this is destroyed is let go by shutting the hand-over down, so
// that a failing test ends instead of hanging.
class LoopTurn {
 public:
  LoopTurn(AppEventLoop& loop, FrameHandover& handover, const Clock& clock)
      : handover_(handover), done_(std::async(std::launch::async, [&loop, &clock] {
          loop.handleEvents();
          loop.fireDueTimers(clock.now());
        })) {}
  ~LoopTurn() {
    if (!returned(milliseconds(0))) handover_.shutdown();
  }
  LoopTurn(const LoopTurn&) = delete;
  LoopTurn& operator=(const LoopTurn&) = delete;

  bool returned(milliseconds wait = std::chrono::seconds(5)) {
    return done_.wait_for(wait) == std::future_status::ready;
  }

 private:
  FrameHandover& handover_;
  std::future<void> done_;
};

struct NoToolkitVariables {
  NoToolkitVariables() {
    for (const char* name : {"SPRIG_THEME", "SPRIG_FONT", "SPRIG_FONT_MONOSPACE"}) unsetenv(name);
  }
};

// What the system does while the app is in the background, and what the return must then show.
struct AwayCase {
  std::string name;
  void (*away)(NullApplication& system);
  Variant variant;
  int widthPx;
  int textX, textY;  // the text image's top-left corner, in pixels
  friend void PrintTo(const AwayCase& c, std::ostream* out) { *out << c.name; }
};

// The greeting on the null screen (320 x 480 pixels at 1x, so 160 x 240 units), launched dark.
class BackgroundReturn : public testing::TestWithParam<AwayCase> {
 protected:
  BackgroundReturn() {
    app.loop().bind(handover, clock);
    Window& window = app.newWindow("Hello World");
    window.setContent(label);
    window.show();
    system.style = ios::UserInterfaceStyle::Dark;
  }

  LoopTurn turn() { return LoopTurn(app.loop(), handover, clock); }

  NoToolkitVariables variables;
  NullApplication& system = NullApplication::install();
  test::OffscreenGl gl{320, 480};
  // Before the app, whose window still knows it as it is destroyed.
  Label label{"Hello World!"};
  App app{""};
  ManualClock clock;
  FrameHandover handover;
  AppDelegate delegate{app.loop(), handover};
};

std::array<int, 4> rgba(Color c) { return {c.r, c.g, c.b, c.a}; }

// The system switches to light, and the app leaves just as the light frame waits for the display
// refresh, which then stops. Whatever happens in the background, the first frame drawn after the
// return is composed after the loop handled all of it: none is drawn before that.
TEST_P(BackgroundReturn, FirstFrameOnReturnShowsTheBackgroundsChanges) {
  const AwayCase& c = GetParam();
  system.launch(delegate);
  system.becomeActive();
  {
    LoopTurn launch = turn();
    ASSERT_TRUE(test::waitUntilParked(handover));
    system.refresh();
    ASSERT_TRUE(launch.returned());
  }
  ASSERT_EQ(system.view.presents, 1);

  clock.advance(milliseconds(100));
  system.changeStyle(ios::UserInterfaceStyle::Light);
  LoopTurn light = turn();
  ASSERT_TRUE(test::waitUntilParked(handover));
  system.resignActive();
  system.enterBackground();
  EXPECT_TRUE(light.returned()) << "leaving the screen lets the loop go on";
  EXPECT_EQ(handover.parked(), nullptr) << "the light frame is dropped";

  c.away(system);
  {
    LoopTurn background = turn();
    EXPECT_TRUE(background.returned()) << "nothing is drawn in the background";
  }
  clock.advance(milliseconds(100));
  system.becomeActive();
  EXPECT_EQ(handover.parked(), nullptr) << "nothing composed before the return waits to be drawn";
  system.refresh();
  EXPECT_EQ(system.view.presents, 1);

  LoopTurn back = turn();
  ASSERT_TRUE(test::waitUntilParked(handover)) << "the return draws at once";
  const DrawList& frame = *handover.parked();
  const Theme theme(c.variant);
  EXPECT_EQ(frame.clear, theme.color(theme_name::kBackground));
  EXPECT_EQ(frame.widthPx, c.widthPx);
  ASSERT_EQ(frame.quads.size(), 1u);
  EXPECT_EQ(frame.quads[0].dst.x, c.textX);
  EXPECT_EQ(frame.quads[0].dst.y, c.textY);
  system.refresh();
  EXPECT_TRUE(back.returned());
  EXPECT_EQ(system.view.presents, 2);
  EXPECT_EQ(gl.pixel(0, 0), rgba(theme.color(theme_name::kBackground)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BackgroundReturn,
    testing::Values(
        // At 2 pixels a unit, the text 12 units inside the safe area: 20 points at the top in
        // portrait, 44 at the left in landscape.
        AwayCase{"AppearanceSwitchedBackToDark",
                 [](NullApplication& s) { s.changeStyle(ios::UserInterfaceStyle::Dark); },
                 Variant::Dark, 320, 24, 44},
        AwayCase{"RotatedToLandscape",
                 [](NullApplication& s) {
                   s.beginRotation(ios::InterfaceOrientation::LandscapeLeft);
                   s.completeRotation({0, 44, 21, 44});
                 },
                 Variant::Light, 480, 68, 24}),
    [](const testing::TestParamInfo<AwayCase>& info) { return info.param.name; });

}  // namespace
}  // namespace sprig::ios_shell
