// run(): the blocking loop on a thread of its own, fed from another.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "greeting_screen.h"

namespace sprig::test {
namespace {

class FirstFramePresenter final : public FramePresenter {
 public:
  void takeContext() override {}
  void present(const DrawList& frame) override {
    ++presented;
    if (presented == 1) first.set_value(frame);
  }
  std::promise<DrawList> first;
  int presented = 0;  // read only after the loop thread has ended
};

TEST(Run, DrawsTheLaunchFrameThenSleepsUntilStopped) {
  GreetingScreen screen;
  screen.start();
  FirstFramePresenter presenter;
  std::future<DrawList> first = presenter.first.get_future();
  // The real clock: the first frame falls due an interval after the first request.
  std::thread loop([&] { screen.loop().run(presenter, steadyClock()); });

  // Posted from this thread while the loop runs, as the system's callbacks are. The touches
  // come first: events are handled in order, so by the first frame they all have been.
  for (std::uint64_t id = 1; id <= 12; ++id) {
    screen.post(TouchEvent{id, TouchEvent::Phase::Began, 1, 1});
  }
  screen.post(StageEvent{Stage::Alive});
  screen.post(iphoneUpdate(false, false));
  screen.post(iphoneUpdate(false, true));
  screen.post(StageEvent{Stage::Focused});

  // A safety net against a hang, not a measure of time.
  const bool drawn = first.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  screen.loop().stop();
  loop.join();
  ASSERT_TRUE(drawn);
  EXPECT_EQ(first.get().quads.at(0).dst, (PixelRect{36, 177, 263, 62}));
  EXPECT_EQ(presenter.presented, 1);
  EXPECT_FALSE(screen.loop().nextDeadline()) << "idle means no timer";
  EXPECT_EQ(screen.loop().activeTouches(), 11u);
}

TEST(Run, ReturnsAtOnceWhenStoppedBeforehand) {
  GreetingScreen screen;
  screen.start();
  screen.loop().stop();
  screen.loop().run(screen.presenter, screen.clock);
  EXPECT_TRUE(screen.presenter.frames.empty());
}

}  // namespace
}  // namespace sprig::test
