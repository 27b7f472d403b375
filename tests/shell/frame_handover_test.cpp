// The hand-over of frames between the event loop's thread and the main thread, on its own.
#include "frame_handover.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "shell_harness.h"

namespace sprig::ios_shell {
namespace {

using std::chrono::milliseconds;

// On screen, with the loop holding the stay's context.
void onScreen(FrameHandover& handover) {
  handover.beginStay();
  handover.takeContext();
}

TEST(FrameHandover, PresentWaitsUntilTheParkedFrameIsFinished) {
  FrameHandover handover;
  onScreen(handover);
  EXPECT_EQ(handover.parked(), nullptr);
  const DrawList frame;
  test::HandedOverFrame handedOver(handover, frame);
  ASSERT_TRUE(test::waitUntilParked(handover));
  EXPECT_EQ(handover.parked(), &frame);
  EXPECT_FALSE(handedOver.returned(milliseconds(20)));
  handover.finished();
  EXPECT_TRUE(handedOver.returned());
  EXPECT_EQ(handover.parked(), nullptr);
}

// Main-thread and loop steps, in the order they happen: 'b' a stay begins, 'e' it ends, 't' the
// loop takes a context.
struct StayCase {
  std::string name;
  std::string steps;
  bool parks;  // whether a frame presented next waits to be drawn
  friend void PrintTo(const StayCase& c, std::ostream* out) { *out << c.name; }
};

class Stays : public testing::TestWithParam<StayCase> {};

// A frame is parked only on screen, and only once the loop has taken the context of the stay in
// force; any other returns at once, and is never drawn.
TEST_P(Stays, AFrameIsParkedOnlyWithTheContextOfTheStayInForce) {
  FrameHandover handover;
  for (char step : GetParam().steps) {
    if (step == 'b') handover.beginStay();
    if (step == 'e') handover.endStay();
    if (step == 't') handover.takeContext();
  }
  const DrawList frame;
  test::HandedOverFrame handedOver(handover, frame);
  if (GetParam().parks) {
    ASSERT_TRUE(test::waitUntilParked(handover));
    handover.finished();
    EXPECT_TRUE(handedOver.returned());
  } else {
    EXPECT_TRUE(handedOver.returned());
    EXPECT_EQ(handover.parked(), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Stays,
    testing::Values(StayCase{"BeforeAnyStay", "", false},
                    StayCase{"BeforeTheLoopTookTheContext", "b", false},
                    StayCase{"OnScreen", "bt", true}, StayCase{"AfterTheStayEnded", "bte", false},
                    StayCase{"ReturnNotYetHandledByTheLoop", "bteb", false},
                    StayCase{"ReturnHandled", "btebt", true},
                    // The loop handles the first return only after the app has left again and
                    // come back: what it composes then predates the second return.
                    StayCase{"LoopAStayBehind", "bebt", false},
                    StayCase{"LoopCaughtUp", "bebtt", true},
                    StayCase{"LeftBeforeTheLoopTookTheContext", "bet", false}),
    [](const testing::TestParamInfo<StayCase>& info) { return info.param.name; });

// Leaving the screen drops the frame waiting there and lets the loop go on; what the frame
// released waits for the next frame drawn.
TEST(FrameHandover, EndingTheStayDropsTheParkedFrameAndKeepsItsReleases) {
  FrameHandover handover;
  onScreen(handover);
  DrawList frame;
  frame.releases = {4, 7};
  test::HandedOverFrame handedOver(handover, frame);
  ASSERT_TRUE(test::waitUntilParked(handover));
  handover.endStay();
  EXPECT_TRUE(handedOver.returned());
  EXPECT_EQ(handover.parked(), nullptr);

  DrawList late;  // composed before the loop had handled the leave
  late.releases = {9};
  test::HandedOverFrame dropped(handover, late);
  EXPECT_TRUE(dropped.returned());
  EXPECT_EQ(handover.takeDroppedReleases(), (std::vector<DrawList::TextureId>{4, 7, 9}));
  EXPECT_TRUE(handover.takeDroppedReleases().empty()) << "each release is handed out once";
}

// At the end of the process: the waiting loop goes on, and no later frame is parked or waited for.
TEST(FrameHandover, ShutdownReleasesTheWaitingLoopAndEveryLaterFrame) {
  FrameHandover handover;
  onScreen(handover);
  const DrawList first;
  test::HandedOverFrame waiting(handover, first);
  ASSERT_TRUE(test::waitUntilParked(handover));
  handover.shutdown();
  EXPECT_TRUE(waiting.returned());
  const DrawList second;
  test::HandedOverFrame later(handover, second);
  EXPECT_TRUE(later.returned());
  EXPECT_EQ(handover.parked(), nullptr);
}

}  // namespace
}  // namespace sprig::ios_shell
