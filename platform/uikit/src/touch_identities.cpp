#include "touch_identities.h"

namespace uikit {

std::optional<std::uint64_t> TouchIdentities::identify(const void* touch, ios::TouchPhase phase) {
  if (phase == ios::TouchPhase::Began) {
    // A touch object that begins again is a new finger, whatever became of the last one.
    identities_.erase(touch);
    if (tracked() >= ios::kMaxTrackedTouches) return std::nullopt;
    return identities_[touch] = next_++;
  }
  const auto found = identities_.find(touch);
  if (found == identities_.end()) return std::nullopt;
  const std::uint64_t identity = found->second;
  if (phase == ios::TouchPhase::Ended || phase == ios::TouchPhase::Cancelled) {
    identities_.erase(found);
  }
  return identity;
}

}  // namespace uikit
