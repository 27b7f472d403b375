// The hand-over of frames between the event loop's thread and the main thread, on its own.
#include "frame_handover.h"

#include <gtest/gtest.h>

#include <chrono>

#include "shell_harness.h"

namespace sprig::ios_shell {
namespace {

using std::chrono::milliseconds;

TEST(FrameHandover, PresentWaitsUntilTheParkedFrameIsFinished) {
  FrameHandover handover;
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

// At the end of the process: the waiting loop goes on, and no later frame is parked or waited for.
TEST(FrameHandover, ShutdownReleasesTheWaitingLoopAndEveryLaterFrame) {
  FrameHandover handover;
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
