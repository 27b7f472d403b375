// Which finger a UITouch is, as the UIKit view controller tracks them: plain C++, run here for
// real. The touches are stand-in addresses; only their identity as keys matters.
#include "touch_identities.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

namespace uikit {
namespace {

using ios::TouchPhase;

// One UIKit call for one touch object, and the identity it must give (0: not delivered).
struct Step {
  int touch;  // which of the stand-in touch objects
  TouchPhase phase;
  std::uint64_t identity;
};

struct Sequence {
  const char* what;
  std::vector<Step> steps;
  int trackedAfter;
};

std::array<char, 16> touchObjects;

void play(const Sequence& sequence) {
  SCOPED_TRACE(sequence.what);
  TouchIdentities identities;
  for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
    const Step& step = sequence.steps[i];
    const std::optional<std::uint64_t> identity =
        identities.identify(&touchObjects[step.touch], step.phase);
    EXPECT_EQ(identity.value_or(0), step.identity) << "step " << i;
  }
  EXPECT_EQ(identities.tracked(), sequence.trackedAfter);
}

TEST(TouchIdentities, OneIdentityPerFingerFromBeganToItsEnd) {
  const Sequence sequences[] = {
      {"a tap", {{0, TouchPhase::Began, 1}, {0, TouchPhase::Ended, 1}}, 0},
      {"a drag keeps its identity",
       {{0, TouchPhase::Began, 1},
        {0, TouchPhase::Moved, 1},
        {0, TouchPhase::Moved, 1},
        {0, TouchPhase::Ended, 1}},
       0},
      {"a cancelled touch ends like an ended one",
       {{0, TouchPhase::Began, 1}, {0, TouchPhase::Cancelled, 1}, {0, TouchPhase::Moved, 0}},
       0},
      {"two fingers at once, each its own",
       {{0, TouchPhase::Began, 1},
        {1, TouchPhase::Began, 2},
        {1, TouchPhase::Moved, 2},
        {0, TouchPhase::Moved, 1},
        {0, TouchPhase::Ended, 1},
        {1, TouchPhase::Ended, 2}},
       0},
      {"after its end a touch is not delivered",
       {{0, TouchPhase::Began, 1},
        {0, TouchPhase::Ended, 1},
        {0, TouchPhase::Moved, 0},
        {0, TouchPhase::Ended, 0}},
       0},
      {"a touch object UIKit uses again is a new finger",
       {{0, TouchPhase::Began, 1},
        {0, TouchPhase::Ended, 1},
        {0, TouchPhase::Began, 2},
        {0, TouchPhase::Ended, 2}},
       0},
      {"a touch that began again without ending counts once",
       {{0, TouchPhase::Began, 1}, {0, TouchPhase::Began, 2}, {0, TouchPhase::Moved, 2}},
       1},
      {"a touch never seen to begin is not delivered",
       {{3, TouchPhase::Moved, 0}, {3, TouchPhase::Ended, 0}, {3, TouchPhase::Cancelled, 0}},
       0},
      {"fingers still down stay tracked",
       {{0, TouchPhase::Began, 1}, {1, TouchPhase::Began, 2}, {0, TouchPhase::Ended, 1}},
       1},
  };
  for (const Sequence& s : sequences) play(s);
}

TEST(TouchIdentities, AtMostTheSystemsLimitOfFingers) {
  static_assert(ios::kMaxTrackedTouches + 2 <= static_cast<int>(touchObjects.size()));
  const int limit = ios::kMaxTrackedTouches;
  TouchIdentities identities;
  for (int finger = 0; finger < limit; ++finger) {
    EXPECT_EQ(identities.identify(&touchObjects[finger], TouchPhase::Began), finger + 1);
  }
  // One more finger is not tracked, in any phase, even once there is room again.
  const void* extra = &touchObjects[limit];
  EXPECT_EQ(identities.identify(extra, TouchPhase::Began), std::nullopt);
  EXPECT_EQ(identities.tracked(), limit);
  EXPECT_EQ(identities.identify(&touchObjects[0], TouchPhase::Ended), 1u);
  EXPECT_EQ(identities.identify(extra, TouchPhase::Moved), std::nullopt);
  EXPECT_EQ(identities.identify(extra, TouchPhase::Ended), std::nullopt);
  // The room it left goes to the next finger that begins.
  EXPECT_EQ(identities.identify(&touchObjects[limit + 1], TouchPhase::Began), limit + 1u);
  EXPECT_EQ(identities.tracked(), limit);
  for (int finger = 1; finger < limit; ++finger) {
    EXPECT_EQ(identities.identify(&touchObjects[finger], TouchPhase::Moved), finger + 1u);
  }
}

}  // namespace
}  // namespace uikit
