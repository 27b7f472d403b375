#include "touches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sim {
namespace {

using Phase = ios::TouchPhase;

std::vector<ios::Touch> points(int count, double x0) {
  std::vector<ios::Touch> at;
  for (int i = 0; i < count; ++i) at.push_back({0, Phase::Began, x0 + i, 10});
  return at;
}

// "id:phase@x" per touch, so a table row reads as the batch the app is handed.
std::string describe(const std::vector<ios::Touch>& batch) {
  static const char* const kPhases[] = {"began", "moved", "ended", "cancelled"};
  std::string out;
  for (const ios::Touch& t : batch) {
    if (!out.empty()) out += " ";
    out += std::to_string(t.identity) + ":" + kPhases[static_cast<int>(t.phase)] + "@" +
           std::to_string(static_cast<int>(t.x));
  }
  return out;
}

TEST(Touches, ACancelEndsEveryFingerDownAndNothingOfThemComesAfter) {
  Touches touches;
  const auto tap = touches.press(points(1, 100));
  const auto drag = touches.press(points(1, 200));
  EXPECT_EQ(describe(touches.step(tap, Phase::Began, points(1, 100))), "1:began@100");
  EXPECT_EQ(describe(touches.step(drag, Phase::Began, points(1, 200))), "2:began@200");
  EXPECT_EQ(describe(touches.step(drag, Phase::Moved, points(1, 250))), "2:moved@250");
  EXPECT_EQ(touches.down(), 2);

  // One batch, in the order the fingers came down, each where it was last.
  EXPECT_EQ(describe(touches.cancelAll()), "1:cancelled@100 2:cancelled@250");
  EXPECT_EQ(touches.down(), 0);

  // The gestures go on to their end; nothing of theirs is delivered.
  const struct {
    const char* what;
    const std::vector<Touches::Finger>& fingers;
    Phase phase;
  } later[] = {
      {"the drag moves on", drag, Phase::Moved},
      {"the drag ends", drag, Phase::Ended},
      {"the held tap is let go", tap, Phase::Ended},
  };
  for (const auto& step : later) {
    SCOPED_TRACE(step.what);
    EXPECT_EQ(describe(touches.step(step.fingers, step.phase, points(1, 300))), "");
    EXPECT_EQ(touches.down(), 0);
  }
  EXPECT_EQ(describe(touches.cancelAll()), "");

  // A new finger is tracked again, with a new identity.
  const auto next = touches.press(points(1, 5));
  EXPECT_EQ(describe(touches.step(next, Phase::Began, points(1, 5))), "3:began@5");
  EXPECT_EQ(touches.down(), 1);
}

TEST(Touches, ElevenFingersAreTrackedAndTheCountStaysRight) {
  Touches touches;
  const auto held = touches.press(points(2, 0));
  const auto burst = touches.press(points(12, 10));  // nine of these fit beside the two
  EXPECT_EQ(touches.down(), ios::kMaxTrackedTouches);
  EXPECT_EQ(touches.step(burst, Phase::Began, points(12, 10)).size(), 9u);
  EXPECT_EQ(touches.press(points(1, 50)).size(), 1u);  // a twelfth finger: never delivered
  EXPECT_EQ(touches.down(), ios::kMaxTrackedTouches);

  EXPECT_EQ(describe(touches.step(held, Phase::Ended, points(2, 0))), "1:ended@0 2:ended@1");
  EXPECT_EQ(touches.down(), 9);
  // Lifting twice lifts nothing more.
  EXPECT_EQ(touches.step(held, Phase::Ended, points(2, 0)).size(), 0u);
  EXPECT_EQ(touches.down(), 9);

  // Room for two again.
  EXPECT_EQ(touches.press(points(3, 60)).size(), 3u);
  EXPECT_EQ(touches.down(), ios::kMaxTrackedTouches);
  const auto cancelled = touches.cancelAll();
  ASSERT_EQ(cancelled.size(), 11u);
  EXPECT_EQ(cancelled.front().identity, 3u);
  EXPECT_EQ(cancelled[8].identity, 11u);
  EXPECT_EQ(cancelled[9].identity, 16u);  // of the last three, 16 and 17 found room; 18 did not
  EXPECT_EQ(cancelled[10].identity, 17u);
  EXPECT_EQ(touches.down(), 0);
}

}  // namespace
}  // namespace sim
