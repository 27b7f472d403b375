// The display's refresh, as CADisplayLink gives it to the app: while started, `refresh` runs on
// the run loop at every tick of a 60 Hz grid on the run loop's clock. The grid is the display's
// own beat, so the first refresh after a start comes at the next tick, not a whole interval
// later. Where the beat falls is the display's choice, as a real one's is: the grid is set by
// the link's first start, whose refresh therefore comes at once (the launch does not wait for a
// tick), and it stays for the device's life. Stopped in the background, where iOS stops GL
// views.
//
// Owned by the device on its main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "run_loop.h"

namespace sim {

class DisplayLink {
 public:
  static constexpr auto kInterval = std::chrono::nanoseconds(16'666'667);  // 60 Hz

  DisplayLink(RunLoop& loop, std::function<void()> refresh)
      : loop_(loop), refresh_(std::move(refresh)) {}
  ~DisplayLink() { stop(); }
  DisplayLink(const DisplayLink&) = delete;
  DisplayLink& operator=(const DisplayLink&) = delete;

  // Both do nothing when the link is already in that state.
  void start();
  void stop();

 private:
  RunLoop& loop_;
  std::function<void()> refresh_;
  RunLoop::Id timer_ = 0;
  std::optional<std::int64_t> phase_;  // of the grid, in nanoseconds within an interval
};

}  // namespace sim
