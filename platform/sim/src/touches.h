// The fingers on the screen as the system tracks them for the app. At most
// ios::kMaxTrackedTouches are down at once; a finger put down beyond them is never delivered.
// A finger keeps its identity from the touch that begins it to the one that ends or cancels it,
// and is remembered where it was last.
//
// Cancelling ends every finger down at once, in one batch; the gestures those fingers belong to
// (a held tap, a drag, the window's mouse) go on to their own end, and each later step of theirs
// finds nothing to deliver. Every gesture steps through here, so no touch of a cancelled finger
// can reach the app, and the count of fingers down is always the map's.
//
// Pure: no app, no clock. The device's main thread owns it.
#pragma once

#include <ios/platform.h>

#include <cstdint>
#include <map>
#include <vector>

namespace sim {

class Touches {
 public:
  // A finger's identity, as the app sees it.
  using Finger = std::uint64_t;

  // Puts a finger down at each of `at`, in order, each with a new identity; those beyond the
  // tracked limit are never delivered. Their Began touches come from step().
  std::vector<Finger> press(const std::vector<ios::Touch>& at);
  // The touches to deliver for `fingers` at `at` (one point per finger) in `phase`: Began, Moved
  // or Ended. Only the fingers still down are in it; Ended lifts them.
  std::vector<ios::Touch> step(const std::vector<Finger>& fingers, ios::TouchPhase phase,
                               const std::vector<ios::Touch>& at);
  // Every finger down, cancelled where it was last, in the order they came down. None is down
  // afterwards.
  std::vector<ios::Touch> cancelAll();

  int down() const { return static_cast<int>(down_.size()); }

 private:
  std::map<Finger, ios::Touch> down_;  // identities grow, so this is the order they came down
  Finger next_ = 1;
};

}  // namespace sim
