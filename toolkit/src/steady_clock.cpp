/*
 * Gives the toolkit one shared Clock that reads the monotonic steady clock as time since its
 * epoch.
 */
#include <chrono>

#include "runtime.h"

namespace sprig {
namespace {

class SteadyClock final : public Clock {
 public:
  std::chrono::nanoseconds now() const override {
    return std::chrono::steady_clock::now().time_since_epoch();
  }
};

}  // namespace

const Clock& steadyClock() {
  static const SteadyClock clock;
  return clock;
}

}  // namespace sprig
