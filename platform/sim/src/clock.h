// The time the device runs on, in nanoseconds: CLOCK_MONOTONIC for the process's device, a clock
// moved by hand for a device made in a test. The run loop's timers, the display link's grid and
// every time the device reports are read from the one clock the device is handed.
#pragma once

#include <chrono>
#include <cstdint>

namespace sim {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t nowNs() const = 0;
};

class MonotonicClock final : public Clock {
 public:
  std::int64_t nowNs() const override;
};

// Stands still until it is moved.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t startNs = 1'000'000'000) : now_(startNs) {}
  std::int64_t nowNs() const override { return now_; }
  void advance(std::chrono::nanoseconds by) { now_ += by.count(); }

 private:
  std::int64_t now_;
};

}  // namespace sim
