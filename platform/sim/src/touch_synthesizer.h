// The gestures the device makes of requests and of the window's mouse, as touches for the app:
// a tap held for a while, a drag (kDragSteps moves, kDragStep apart, then the lift where it
// ends), several fingers at once held for kMultitouchHold, and the mouse as one finger while
// its button is down. Every finger goes through one Touches, so the tracked limit holds across
// all of them and cancelAll() ends each touch in progress, whichever gesture it belongs to; a
// cancelled gesture still runs to its end and reports that it is over, delivering nothing more.
//
// Points are the screen's, in the orientation in force; checking that they lie on the screen,
// and that the app takes touches at all, is the caller's. Timing is handed in (`schedule`), so
// no clock or run loop is needed here. The device owns it on its main thread; `deliver` gets
// each batch the app is to be handed, never an empty one.
#pragma once

#include <ios/platform.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "touches.h"

namespace sim {

class TouchSynthesizer {
 public:
  static constexpr int kDragSteps = 10;
  static constexpr std::chrono::milliseconds kDragStep{15};
  static constexpr std::chrono::milliseconds kMultitouchHold{100};

  using Deliver = std::function<void(const std::vector<ios::Touch>& batch)>;
  // Runs `then` once, `delay` from now, after whatever was scheduled for earlier.
  using Schedule = std::function<void(std::chrono::nanoseconds delay, std::function<void()> then)>;

  TouchSynthesizer(Deliver deliver, Schedule schedule);

  // Down at (x, y) now, up there after `hold`; then `done`.
  void tap(double x, double y, std::chrono::milliseconds hold, std::function<void()> done);
  // Down at (x1, y1) now, moved in equal steps to (x2, y2), lifted there; then `done`.
  void drag(double x1, double y1, double x2, double y2, std::function<void()> done);
  // `count` fingers down at once, evenly across the middle of a screen of `size` points, lifted
  // together after kMultitouchHold; then `done` with how many of them the app was handed.
  void multitouch(int count, ios::Size size, std::function<void(int delivered)> done);

  // The window's mouse with its button down: one finger, from the press to the release.
  void pointerDown(double x, double y);
  void pointerMove(double x, double y);
  void pointerUp(double x, double y);
  // A press that is no touch (it brought the app back from the home screen): nothing of it is
  // delivered, up to its release.
  void pointerPressWithoutTouch() { pointerWithoutTouch_ = true; }

  // Ends every touch in progress, in one batch.
  void cancelAll();

 private:
  // Puts fingers down and delivers the Began touches of the tracked ones.
  std::vector<Touches::Finger> down(const std::vector<ios::Touch>& at);
  void step(const std::vector<Touches::Finger>& fingers, ios::TouchPhase phase,
            const std::vector<ios::Touch>& at);
  void deliver(const std::vector<ios::Touch>& batch);

  Deliver deliver_;
  Schedule schedule_;
  Touches touches_;
  // The mouse's, while its button is down (also once its touch was cancelled: that press is
  // spent).
  std::optional<Touches::Finger> pointerFinger_;
  bool pointerWithoutTouch_ = false;
};

}  // namespace sim
