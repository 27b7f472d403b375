// Which finger a UITouch is. UIKit hands one UITouch object to every phase of one finger's
// touch, so the object's address is the key; it is only compared, never dereferenced, and the
// object is never retained (UIKit asks apps not to keep touches).
//
// At most ios::kMaxTrackedTouches fingers are tracked at once. A finger that begins beyond them
// is not tracked in any later phase either, so it is never delivered at all.
//
// Plain C++, used on the main thread only; built and tested on every system.
#pragma once

#include <ios/platform.h>

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace uikit {

class TouchIdentities {
 public:
  // The identity of `touch` in `phase`, or nullopt for a finger that is not tracked. Began gives
  // a new identity while there is room; Ended and Cancelled give it for the last time.
  std::optional<std::uint64_t> identify(const void* touch, ios::TouchPhase phase);
  // The fingers tracked now.
  int tracked() const { return static_cast<int>(identities_.size()); }

 private:
  std::unordered_map<const void*, std::uint64_t> identities_;
  std::uint64_t next_ = 1;
};

}  // namespace uikit
