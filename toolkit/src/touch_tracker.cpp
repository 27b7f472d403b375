#include "touch_tracker.h"

#include <algorithm>

namespace sprig {

void TouchTracker::handle(const TouchEvent& touch) {
  const auto it = std::find(active_.begin(), active_.end(), touch.id);
  switch (touch.phase) {
    case TouchEvent::Phase::Began:
      if (it == active_.end() && active_.size() < kMaxTouches) active_.push_back(touch.id);
      break;
    case TouchEvent::Phase::Moved:
      break;
    case TouchEvent::Phase::Ended:
    case TouchEvent::Phase::Cancelled:
      if (it != active_.end()) active_.erase(it);
      break;
  }
}

}  // namespace sprig
