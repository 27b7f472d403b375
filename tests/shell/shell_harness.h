// What the shell's tests drive it with besides the null platform: an event loop that keeps what
// is posted to it, a frame handed over from a thread of its own as the event loop does it,
// and readable failures for the events. (Error entries: test_support::ErrorCapture.)
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "frame_handover.h"
#include "runtime.h"

namespace sprig::test {

class RecordingEventLoop final : public EventLoop {
 public:
  void post(Event event) override { events.push_back(std::move(event)); }
  void run(FramePresenter&, const Clock&) override {}
  void stop() override {}

  std::vector<Event> events;
};

// present(frame) on a thread of its own. A frame still waiting when this is destroyed is
// released by shutting the hand-over down, so that a failing test ends instead of hanging.
class HandedOverFrame {
 public:
  HandedOverFrame(ios_shell::FrameHandover& handover, const DrawList& frame)
      : handover_(handover),
        done_(std::async(std::launch::async, [&handover, &frame] { handover.present(frame); })) {}
  ~HandedOverFrame() {
    if (!returned(std::chrono::milliseconds(0))) handover_.shutdown();
  }
  HandedOverFrame(const HandedOverFrame&) = delete;
  HandedOverFrame& operator=(const HandedOverFrame&) = delete;

  // Whether present() has returned within `wait`.
  bool returned(std::chrono::milliseconds wait = std::chrono::seconds(5)) {
    return done_.wait_for(wait) == std::future_status::ready;
  }

 private:
  ios_shell::FrameHandover& handover_;
  std::future<void> done_;
};

// Waits until a frame is parked in `handover`, for up to five seconds.
inline bool waitUntilParked(const ios_shell::FrameHandover& handover) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (handover.parked() == nullptr) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace sprig::test

namespace sprig {

inline void PrintTo(const StageEvent& e, std::ostream* out) {
  *out << "StageEvent{" << static_cast<int>(e.stage) << "}";
}

inline void PrintTo(const ScreenUpdate& u, std::ostream* out) {
  *out << "ScreenUpdate{" << u.widthPx << "x" << u.heightPx << " px, " << u.widthPt << "x"
       << u.heightPt << " pt, " << u.pixelsPerPoint << " px/pt, orientation "
       << static_cast<int>(u.orientation) << ", insets t" << u.insetTopPx << " b" << u.insetBottomPx
       << " l" << u.insetLeftPx << " r" << u.insetRightPx << (u.dark ? ", dark}" : ", light}");
}

inline void PrintTo(const TouchEvent& e, std::ostream* out) {
  *out << "TouchEvent{" << e.id << ", phase " << static_cast<int>(e.phase) << ", " << e.x << ","
       << e.y << "}";
}

}  // namespace sprig
