#include "display_link.h"

#include <time.h>

#include <cstdint>

namespace sim {

void DisplayLink::start() {
  if (timer_ != 0) return;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const std::int64_t now = static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
  const std::int64_t interval = kInterval.count();
  if (!phase_) phase_ = now % interval;
  const auto untilTick =
      std::chrono::nanoseconds(((*phase_ - now) % interval + interval) % interval);
  timer_ = loop_.addTimer(untilTick, kInterval, [this] { refresh_(); });
}

void DisplayLink::stop() {
  if (timer_ == 0) return;
  loop_.remove(timer_);
  timer_ = 0;
}

}  // namespace sim
