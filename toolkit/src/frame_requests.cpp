/*
 * Keeps the one pending frame time and the time of the last fire.
 */
#include "frame_requests.h"

#include <algorithm>

namespace sprig {

void FrameRequests::request(std::chrono::nanoseconds now) {
  if (pending_) return;
  // For example, with the last fire at 100 ms and a request at 105 ms, the frame is due at about
  // 116.7 ms.
  pending_ = last_ ? std::max(now, *last_ + kInterval) : now;
}

void FrameRequests::requestNow(std::chrono::nanoseconds now) {
  if (!pending_) pending_ = now;
}

bool FrameRequests::fire(std::chrono::nanoseconds now) {
  if (!pending_ || *pending_ > now) return false;
  pending_.reset();
  last_ = now;
  return true;
}

}  // namespace sprig
