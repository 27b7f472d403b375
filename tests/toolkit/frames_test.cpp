// When frames are drawn: paced to 1/60 s, only on change, one text image per refresh.
#include <gtest/gtest.h>

#include <algorithm>

#include "frame_requests.h"
#include "greeting_screen.h"
#include "test_name.h"

namespace sprig::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

TEST(Frames, ManyRefreshesArePacedToOneRequestAtATime) {
  GreetingScreen screen;
  screen.start();
  screen.launch(false);
  ASSERT_EQ(screen.presenter.frames.size(), 1u);

  // Each turn moves the clock on by 3 ms plus a step that grows with i, so refreshes fall at
  // changing points inside and past the interval; at least 600 ms go by in all, so more than 30
  // frames are expected.
  for (int i = 0; i < 200; ++i) {
    screen.clock.advance(milliseconds(3) + nanoseconds(i * 7919));
    screen.label.refresh();
    const auto pending = screen.loop().nextDeadline();
    ASSERT_TRUE(pending);
    screen.label.refresh();
    EXPECT_EQ(screen.loop().nextDeadline(), pending) << "a second request while one is pending";
    // The pending deadline is never earlier than one interval after the last frame drawn.
    EXPECT_GE(*pending, screen.presenter.times.back() + FrameRequests::kInterval);
    screen.step();
  }
  const auto& times = screen.presenter.times;
  ASSERT_GT(times.size(), 30u);
  for (std::size_t i = 1; i < times.size(); ++i) {
    EXPECT_GE(times[i] - times[i - 1], FrameRequests::kInterval) << "frame " << i;
  }
}

TEST(Frames, EveryScreenUpdateRedrawsOneFrame) {
  GreetingScreen screen;
  screen.start();
  screen.launch(false);
  for (int i = 0; i < 3; ++i) {
    screen.clock.advance(milliseconds(100));
    screen.send(iphoneUpdate(false));
  }
  // There is one frame from launch plus one for each of the three updates; they are 100 ms apart,
  // so none has to wait out the interval.
  EXPECT_EQ(screen.presenter.frames.size(), 4u);
}

TEST(Frames, RefreshesBetweenFramesMakeOneTextImage) {
  GreetingScreen screen;
  screen.start();
  screen.launch(false);
  const DrawList::TextureId first = screen.presenter.frames[0].uploads.at(0).texture;
  // Three refreshes before the next frame share one request and so make one new image; 17 ms is
  // past the 16.67 ms interval, so step draws it.
  screen.label.refresh();
  screen.label.refresh();
  screen.label.refresh();
  screen.clock.advance(milliseconds(17));
  screen.step();
  ASSERT_EQ(screen.presenter.frames.size(), 2u);
  const DrawList& frame = screen.presenter.frames[1];
  ASSERT_EQ(frame.uploads.size(), 1u);
  EXPECT_NE(frame.uploads[0].texture, first);
  EXPECT_EQ(frame.releases, std::vector<DrawList::TextureId>{first});
  EXPECT_EQ(frame.quads.at(0).texture, frame.uploads[0].texture);
}

class IgnoredUpdate : public testing::TestWithParam<int> {};

TEST_P(IgnoredUpdate, ChangesNothingAtAll) {
  GreetingScreen screen;
  screen.start();
  screen.launch(false);
  ScreenUpdate update = iphoneUpdate(true);
  // A width of zero or less, here down to the smallest int, makes the whole update ignored: its
  // dark variant and its scale of 1 are not taken up, so the variant stays light and the scale
  // stays 3, as launch set them.
  update.widthPx = GetParam();
  update.pixelsPerPoint = 1;
  screen.clock.advance(milliseconds(100));
  screen.send(update);
  EXPECT_EQ(screen.loop().lastReportedVariant(), Variant::Light);
  EXPECT_EQ(screen.loop().scale(), 3.0f);
  EXPECT_FALSE(screen.loop().nextDeadline());
  EXPECT_EQ(screen.presenter.frames.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Widths, IgnoredUpdate, testing::Values(0, -1, -2147483647 - 1),
                         [](const testing::TestParamInfo<int>& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // width goes through numberInName to become part of the name.
                           return "Width" + test_support::numberInName(info.param);
                         });

TEST(Frames, TouchesChangeNothing) {
  GreetingScreen screen;
  screen.start();
  screen.launch(false);
  for (std::uint64_t id = 1; id <= 12; ++id) {
    screen.post(TouchEvent{id, TouchEvent::Phase::Began, 10.0f * id, 20});
  }
  screen.step();
  EXPECT_EQ(screen.loop().activeTouches(), 11u) << "the twelfth is not tracked";
  for (std::uint64_t id = 1; id <= 12; ++id) {
    screen.post(TouchEvent{id, TouchEvent::Phase::Moved, 5, 5});
  }
  screen.post(TouchEvent{12, TouchEvent::Phase::Ended, 5, 5});  // never tracked
  screen.step();
  EXPECT_EQ(screen.loop().activeTouches(), 11u);
  // Cancelling touch 3 frees one place; touch 13 begins twice but is tracked once, so the count
  // stays 11.
  screen.post(TouchEvent{3, TouchEvent::Phase::Cancelled, 0, 0});
  screen.post(TouchEvent{13, TouchEvent::Phase::Began, 0, 0});
  screen.post(TouchEvent{13, TouchEvent::Phase::Began, 0, 0});
  screen.step();
  EXPECT_EQ(screen.loop().activeTouches(), 11u) << "a freed place is taken once";
  // Every id is ended, tracked or not; none of these touches asked for a frame, so the screen
  // stays as launch left it.
  for (std::uint64_t id = 1; id <= 13; ++id) {
    screen.post(TouchEvent{id, TouchEvent::Phase::Ended, 0, 0});
  }
  screen.clock.advance(milliseconds(100));
  screen.step();
  EXPECT_EQ(screen.loop().activeTouches(), 0u);
  EXPECT_EQ(screen.presenter.frames.size(), 1u);
  EXPECT_FALSE(screen.loop().nextDeadline());
  EXPECT_TRUE(screen.errors.entries.empty());
  EXPECT_EQ(screen.loop().stage(), Stage::Focused);
}

TEST(Frames, NothingIsDrawnBeforeTheScreenHasASize) {
  GreetingScreen screen;
  screen.start();
  // Focused with no screen update yet draws nothing; the first update gives the size, and its
  // frame is due within one interval.
  screen.send(StageEvent{Stage::Focused});
  EXPECT_TRUE(screen.presenter.frames.empty());
  screen.send(iphoneUpdate(false));
  screen.clock.advance(FrameRequests::kInterval);
  screen.step();
  EXPECT_EQ(screen.presenter.frames.size(), 1u) << "the first size brings the frame";
}

}  // namespace
}  // namespace sprig::test
