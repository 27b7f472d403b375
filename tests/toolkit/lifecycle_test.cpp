// Lifecycle stages and what each change does to drawing.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "frame_requests.h"
#include "greeting_screen.h"
#include "theme.h"

namespace sprig::test {
namespace {

using std::chrono::nanoseconds;

// One row of the stage table; frames counts the crossings from a stage that cannot draw (Dead or
// Alive) into Visible or Focused, because each such crossing draws once.
struct StageCase {
  std::string name;
  std::vector<Stage> stages;  // sent in order, from Dead, after one screen update
  Stage finalStage;
  bool drawing;
  std::size_t frames;  // one for every crossing into Visible
  friend void PrintTo(const StageCase& c, std::ostream* out) { *out << c.name; }
};

class StageTable : public testing::TestWithParam<StageCase> {};

TEST_P(StageTable, SetsTheStageAndDrawsOnEachCrossingIntoVisible) {
  const StageCase& c = GetParam();
  GreetingScreen screen;
  screen.start();
  // One update first gives the screen a size. It is sent while Dead, so its request is dropped,
  // each crossing draws at once, and the frames can be counted with no step and no clock advance.
  screen.send(iphoneUpdate(false));
  for (Stage stage : c.stages) screen.send(StageEvent{stage});
  EXPECT_EQ(screen.loop().stage(), c.finalStage);
  EXPECT_EQ(screen.loop().hasDrawingContext(), c.drawing);
  EXPECT_EQ(screen.presenter.frames.size(), c.frames);
  // The drawing context is taken on each crossing, before that crossing's frame.
  std::vector<std::size_t> contexts;
  // After i frames the i-th context is taken, so BackgroundAndReturn expects {0, 1}: one context
  // at launch and another, after the first frame, when returning from Alive.
  for (std::size_t i = 0; i < c.frames; ++i) contexts.push_back(i);
  EXPECT_EQ(screen.presenter.contexts, contexts);
  EXPECT_TRUE(screen.errors.entries.empty());
}

// SameStageTwice and ResignAndReturn show that repeating a stage, or moving from Visible back to
// Focused, draws nothing new; Dead from any stage drops the drawing context.
INSTANTIATE_TEST_SUITE_P(
    Table, StageTable,
    testing::Values(
        StageCase{"StartsDead", {}, Stage::Dead, false, 0},
        StageCase{"Launched", {Stage::Alive}, Stage::Alive, false, 0},
        StageCase{"Active", {Stage::Alive, Stage::Focused}, Stage::Focused, true, 1},
        StageCase{"StraightToFocused", {Stage::Focused}, Stage::Focused, true, 1},
        StageCase{"VisibleWithoutFocus", {Stage::Alive, Stage::Visible}, Stage::Visible, true, 1},
        StageCase{"ResignActive",
                  {Stage::Alive, Stage::Focused, Stage::Visible},
                  Stage::Visible,
                  true,
                  1},
        StageCase{"ResignAndReturn",
                  {Stage::Alive, Stage::Focused, Stage::Visible, Stage::Focused},
                  Stage::Focused,
                  true,
                  1},
        StageCase{"Background",
                  {Stage::Alive, Stage::Focused, Stage::Visible, Stage::Alive},
                  Stage::Alive,
                  false,
                  1},
        StageCase{"BackgroundAndReturn",
                  {Stage::Alive, Stage::Focused, Stage::Visible, Stage::Alive, Stage::Focused},
                  Stage::Focused,
                  true,
                  2},
        StageCase{"SameStageTwice",
                  {Stage::Alive, Stage::Focused, Stage::Focused, Stage::Alive, Stage::Alive},
                  Stage::Alive,
                  false,
                  1},
        StageCase{"TerminateWhileActive",
                  {Stage::Alive, Stage::Focused, Stage::Dead},
                  Stage::Dead,
                  false,
                  1},
        StageCase{"TerminateFromBackground",
                  {Stage::Alive, Stage::Focused, Stage::Alive, Stage::Dead},
                  Stage::Dead,
                  false,
                  1}),
    [](const testing::TestParamInfo<StageCase>& info) { return info.param.name; });

TEST(Lifecycle, ResignedButVisibleKeepsDrawing) {
  GreetingScreen screen;
  screen.start();
  screen.launch(false);
  screen.send(StageEvent{Stage::Visible});
  // 20 ms is past the launch frame's interval, so the update's request is due at once and, while
  // Visible, is drawn.
  screen.clock.advance(std::chrono::milliseconds(20));
  screen.send(iphoneUpdate(false));
  EXPECT_EQ(screen.presenter.frames.size(), 2u);
}

TEST(Lifecycle, BackgroundDrawsNothingAndLeavesNothingPending) {
  GreetingScreen screen;
  screen.start();
  screen.launch(false);
  screen.send(StageEvent{Stage::Visible});
  // Alive gives up the drawing context; the update made after it is dropped rather than kept for
  // later, which the empty deadline then checks.
  screen.send(StageEvent{Stage::Alive});
  screen.clock.advance(std::chrono::milliseconds(20));
  screen.send(iphoneUpdate(true));
  screen.clock.advance(std::chrono::milliseconds(20));
  screen.step();
  EXPECT_EQ(screen.presenter.frames.size(), 1u);
  EXPECT_FALSE(screen.loop().nextDeadline()) << "a dropped request must not come back";
}

// Returning draws at once, without waiting out the frame interval, and in the appearance the
// system switched to while the app was away.
TEST(Lifecycle, ReturnDrawsAtOnceWithTheCurrentTheme) {
  GreetingScreen screen;
  screen.start();
  screen.launch(false);
  screen.send(StageEvent{Stage::Visible});
  screen.send(StageEvent{Stage::Alive});
  // Past the launch frame's interval: the update's request falls due at once and is dropped.
  screen.clock.advance(std::chrono::milliseconds(20));
  screen.send(iphoneUpdate(true));
  ASSERT_FALSE(screen.loop().nextDeadline());
  screen.send(StageEvent{Stage::Focused});
  ASSERT_EQ(screen.presenter.frames.size(), 2u);
  // Drawn at the clock's current time, not an interval later.
  EXPECT_EQ(screen.presenter.times[1], screen.clock.now());
  const DrawList& frame = screen.presenter.frames[1];
  const Theme dark(Variant::Dark);
  EXPECT_EQ(frame.clear, dark.color(theme_name::kBackground));
  ASSERT_EQ(frame.uploads.size(), 1u) << "the text image is made again after each return";
  EXPECT_EQ(GreetingScreen::inkOf(*frame.uploads[0].image), dark.color(theme_name::kForeground));
  // The texture uploaded for the launch frame is released in the same frame that uploads its
  // replacement.
  EXPECT_EQ(frame.releases,
            std::vector<DrawList::TextureId>{screen.presenter.frames[0].uploads.at(0).texture});
  EXPECT_EQ(frame.quads.at(0).dst, (PixelRect{36, 177, 263, 62}));
}

// A request made while the app was away, within the last frame's interval, is still pending
// when it returns: the return's frame waits for it rather than coming sooner.
TEST(Lifecycle, ReturnKeepsAPendingRequestAtItsTime) {
  GreetingScreen screen;
  screen.start();
  screen.launch(false);
  // The pending deadline is counted from this frame's time, not from when the update came.
  const nanoseconds launchFrame = screen.presenter.times.at(0);
  screen.send(StageEvent{Stage::Visible});
  screen.send(StageEvent{Stage::Alive});
  screen.clock.advance(std::chrono::milliseconds(5));
  // 5 ms after launch is inside the interval, so the request is kept for launchFrame + interval
  // even though the app cannot draw.
  screen.send(iphoneUpdate(true));
  ASSERT_EQ(screen.loop().nextDeadline(), launchFrame + FrameRequests::kInterval);

  screen.clock.advance(std::chrono::milliseconds(1));
  // Returning 6 ms after launch neither draws nor moves the deadline earlier.
  screen.send(StageEvent{Stage::Focused});
  EXPECT_EQ(screen.presenter.frames.size(), 1u);
  EXPECT_EQ(screen.loop().nextDeadline(), launchFrame + FrameRequests::kInterval);

  screen.clock.set(launchFrame + FrameRequests::kInterval);
  screen.step();
  ASSERT_EQ(screen.presenter.frames.size(), 2u);
  EXPECT_EQ(screen.presenter.times[1], launchFrame + FrameRequests::kInterval);
  EXPECT_EQ(screen.presenter.frames[1].clear, Theme(Variant::Dark).color(theme_name::kBackground));
}

TEST(Lifecycle, AnUnknownStageIsLoggedAndIgnored) {
  GreetingScreen screen;
  screen.start();
  screen.launch(false);
  // 7 is cast into Stage only to be a stage the loop does not know; it leaves the stage and the
  // frames as they were and adds one error entry.
  screen.send(StageEvent{static_cast<Stage>(7)});
  EXPECT_EQ(screen.loop().stage(), Stage::Focused);
  ASSERT_EQ(screen.errors.entries.size(), 1u);
  EXPECT_NE(screen.errors.entries[0].find("Unknown lifecycle stage ignored:"), std::string::npos);
  EXPECT_EQ(screen.presenter.frames.size(), 1u);
}

}  // namespace
}  // namespace sprig::test
