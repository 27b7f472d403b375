#include "run_loop.h"

#include <gtest/gtest.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace sim {
namespace {

using namespace std::chrono_literals;

TEST(RunLoop, TimersFireInTheOrderOfTheirDelaysOnTheirClock) {
  ManualClock clock;
  RunLoop loop(clock);
  std::string order;
  loop.addTimer(30ms, 0ns, [&] { order += "c"; });
  loop.addTimer(10ms, 0ns, [&] { order += "a"; });
  loop.addTimer(0ms, 0ns, [&] { order += "0"; });
  loop.addTimer(20ms, 0ns, [&] { order += "b"; });
  loop.addTimer(10ms, 0ns, [&] { order += "A"; });  // after the one of the same time before it
  loop.runPending();
  EXPECT_EQ(order, "0");
  clock.advance(10ms - 1ns);
  loop.runPending();
  EXPECT_EQ(order, "0");
  clock.advance(1ns);
  loop.runPending();
  EXPECT_EQ(order, "0aA");
  clock.advance(1s);
  loop.runPending();
  EXPECT_EQ(order, "0aAbc");
}

TEST(RunLoop, TimersFireAsTheRealClockPasses) {
  MonotonicClock clock;
  RunLoop loop(clock);
  std::string order;
  const std::int64_t start = clock.nowNs();
  loop.addTimer(20ms, 0ns, [&] {
    order += "b";
    EXPECT_GE(clock.nowNs() - start, 20'000'000);
    loop.stop();
  });
  loop.addTimer(10ms, 0ns, [&] { order += "a"; });
  loop.run();
  EXPECT_EQ(order, "ab");
}

TEST(RunLoop, RemovedSourcesNeverFire) {
  ManualClock clock;
  RunLoop loop(clock);
  bool fired = false;
  RunLoop::Id doomed = loop.addTimer(10ms, 0ns, [&] { fired = true; });
  loop.remove(doomed);
  loop.remove(12345);  // unknown: ignored
  clock.advance(20ms);
  loop.runPending();
  EXPECT_FALSE(fired);
}

TEST(RunLoop, ASourceRemovedByAnotherOfTheSameWakeUpIsNotDispatched) {
  MonotonicClock clock;
  RunLoop loop(clock);
  int a[2], b[2];
  ASSERT_EQ(pipe(a), 0);
  ASSERT_EQ(pipe(b), 0);
  ASSERT_EQ(write(a[1], "a", 1), 1);
  ASSERT_EQ(write(b[1], "b", 1), 1);
  // Both are ready at the first wait; whichever runs first removes the other.
  int calls = 0;
  RunLoop::Id first = 0, second = 0;
  first = loop.watchFd(a[0], EPOLLIN, [&](std::uint32_t) {
    ++calls;
    loop.remove(first);
    loop.remove(second);
  });
  second = loop.watchFd(b[0], EPOLLIN, [&](std::uint32_t) {
    ++calls;
    loop.remove(first);
    loop.remove(second);
  });
  loop.addTimer(10ms, 0ns, [&] { loop.stop(); });
  loop.run();
  EXPECT_EQ(calls, 1);
  for (int fd : {a[0], a[1], b[0], b[1]}) close(fd);
}

TEST(RunLoop, RepeatingTimerRepeatsUntilItRemovesItself) {
  ManualClock clock;
  RunLoop loop(clock);
  int ticks = 0;
  RunLoop::Id id = 0;
  id = loop.addTimer(1ms, 1ms, [&] {
    if (++ticks == 5) loop.remove(id);
  });
  for (int i = 0; i < 10; ++i) {
    clock.advance(1ms);
    loop.runPending();
  }
  EXPECT_EQ(ticks, 5);
}

TEST(RunLoop, ARepeatingTimerThatFellBehindFiresOnceAndKeepsItsGrid) {
  ManualClock clock;
  RunLoop loop(clock);
  std::vector<std::int64_t> ticks;
  const std::int64_t start = clock.nowNs();
  loop.addTimer(10ms, 10ms, [&] { ticks.push_back(clock.nowNs() - start); });
  clock.advance(35ms);
  loop.runPending();
  EXPECT_EQ(ticks, std::vector<std::int64_t>{35'000'000});
  clock.advance(4ms);
  loop.runPending();
  EXPECT_EQ(ticks.size(), 1u);
  clock.advance(1ms);  // 40 ms: the grid's next tick
  loop.runPending();
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{35'000'000, 40'000'000}));
}

TEST(RunLoop, FdEventsAndTheirChanges) {
  MonotonicClock clock;
  RunLoop loop(clock);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string got;
  RunLoop::Id watch = loop.watchFd(fds[0], EPOLLIN, [&](std::uint32_t events) {
    EXPECT_TRUE(events & EPOLLIN);
    char c;
    ASSERT_EQ(read(fds[0], &c, 1), 1);
    got += c;
    if (got == "xy") {
      loop.remove(watch);
      loop.stop();
    }
  });
  loop.addTimer(1ms, 0ns, [&] { ASSERT_EQ(write(fds[1], "x", 1), 1); });
  loop.addTimer(5ms, 0ns, [&] { ASSERT_EQ(write(fds[1], "yz", 2), 2); });
  loop.run();
  EXPECT_EQ(got, "xy");  // the watch was removed before "z" was read
  close(fds[0]);
  close(fds[1]);
}

TEST(RunLoop, WorkPostedFromOtherThreadsRunsOnTheLoopInOrder) {
  MonotonicClock clock;
  RunLoop loop(clock);
  const std::thread::id loopThread = std::this_thread::get_id();
  std::vector<int> seen;
  std::thread poster([&] {
    for (int i = 0; i < 100; ++i) {
      loop.post([&, i] {
        EXPECT_EQ(std::this_thread::get_id(), loopThread);
        seen.push_back(i);
      });
    }
    loop.post([&] { loop.stop(); });
  });
  loop.run();
  poster.join();
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
}

TEST(RunLoop, StopFromAnotherThreadEndsAnIdleLoop) {
  MonotonicClock clock;
  RunLoop loop(clock);
  std::thread stopper([&] { loop.stop(); });
  loop.run();  // returns rather than waiting for an event that never comes
  stopper.join();
}

}  // namespace
}  // namespace sim
