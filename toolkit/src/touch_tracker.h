// The touches on the screen, at most kMaxTouches of them; further ones are ignored until a
// tracked one ends. Nothing on the screen reacts to touches, so tracking is all there is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime.h"

namespace sprig {

class TouchTracker {
 public:
  static constexpr std::size_t kMaxTouches = 11;

  void handle(const TouchEvent& touch);
  std::size_t active() const { return active_.size(); }

 private:
  std::vector<std::uint64_t> active_;
};

}  // namespace sprig
