// When the next frame is drawn: at most one request every 1/60 s, and one pending at a time.
#pragma once

#include <chrono>
#include <optional>

namespace sprig {

class FrameRequests {
 public:
  static constexpr std::chrono::nanoseconds kInterval{16'666'666};

  // No sooner than one interval after the last request; nothing new when one is pending.
  void request(std::chrono::nanoseconds now);
  // At once, without waiting out the interval; a request already pending keeps its time, so two
  // requests are never made less than an interval apart on its account.
  void requestNow(std::chrono::nanoseconds now);

  // When the pending request is due; nothing when none is pending.
  std::optional<std::chrono::nanoseconds> deadline() const { return pending_; }
  // Whether a request is due at `now`. It is then made: no longer pending, and the start of the
  // next interval.
  bool fire(std::chrono::nanoseconds now);

 private:
  std::optional<std::chrono::nanoseconds> pending_;
  std::optional<std::chrono::nanoseconds> last_;
};

}  // namespace sprig
