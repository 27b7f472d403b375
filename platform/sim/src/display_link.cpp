#include "display_link.h"

#include <cstdint>

namespace sim {

void DisplayLink::start() {
  if (timer_ != 0) return;
  const std::int64_t now = loop_.clock().nowNs();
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
