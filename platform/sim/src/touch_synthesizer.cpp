#include "touch_synthesizer.h"

#include <utility>

namespace sim {

using Phase = ios::TouchPhase;

TouchSynthesizer::TouchSynthesizer(Deliver deliver, Schedule schedule)
    : deliver_(std::move(deliver)), schedule_(std::move(schedule)) {}

std::vector<Touches::Finger> TouchSynthesizer::down(const std::vector<ios::Touch>& at) {
  std::vector<Touches::Finger> fingers = touches_.press(at);
  deliver(touches_.step(fingers, Phase::Began, at));
  return fingers;
}

void TouchSynthesizer::step(const std::vector<Touches::Finger>& fingers, Phase phase,
                            const std::vector<ios::Touch>& at) {
  deliver(touches_.step(fingers, phase, at));
}

void TouchSynthesizer::deliver(const std::vector<ios::Touch>& batch) {
  if (!batch.empty()) deliver_(batch);
}

void TouchSynthesizer::cancelAll() {
  // Also the window's mouse: its later moves and its release deliver nothing.
  deliver(touches_.cancelAll());
}

void TouchSynthesizer::tap(double x, double y, std::chrono::milliseconds hold,
                           std::function<void()> done) {
  std::vector<ios::Touch> at = {ios::Touch{0, Phase::Began, x, y}};
  auto fingers = down(at);
  schedule_(hold, [this, fingers, at, done = std::move(done)] {
    step(fingers, Phase::Ended, at);
    done();
  });
}

void TouchSynthesizer::drag(double x1, double y1, double x2, double y2,
                            std::function<void()> done) {
  auto fingers = down({ios::Touch{0, Phase::Began, x1, y1}});
  for (int i = 1; i <= kDragSteps; ++i) {
    const double f = static_cast<double>(i) / kDragSteps;
    std::vector<ios::Touch> at = {
        ios::Touch{0, Phase::Moved, x1 + (x2 - x1) * f, y1 + (y2 - y1) * f}};
    const bool last = i == kDragSteps;
    // Timers of equal delay could fire in one batch out of order; each step has its own delay.
    schedule_(kDragStep * i, [this, fingers, at, last, done] {
      step(fingers, Phase::Moved, at);
      if (!last) return;
      step(fingers, Phase::Ended, at);
      done();
    });
  }
}

void TouchSynthesizer::multitouch(int count, ios::Size size,
                                  std::function<void(int delivered)> done) {
  std::vector<ios::Touch> at;
  for (int i = 0; i < count; ++i) {
    at.push_back({0, Phase::Began, size.width * (i + 1) / (count + 1), size.height / 2});
  }
  const int downBefore = touches_.down();
  auto fingers = down(at);
  const int delivered = touches_.down() - downBefore;
  schedule_(kMultitouchHold, [this, fingers, at, delivered, done = std::move(done)] {
    step(fingers, Phase::Ended, at);
    done(delivered);
  });
}

void TouchSynthesizer::pointerDown(double x, double y) {
  if (pointerWithoutTouch_ || pointerFinger_) return;
  pointerFinger_ = down({ios::Touch{0, Phase::Began, x, y}}).front();
}

void TouchSynthesizer::pointerMove(double x, double y) {
  if (pointerWithoutTouch_ || !pointerFinger_) return;
  step({*pointerFinger_}, Phase::Moved, {ios::Touch{0, Phase::Began, x, y}});
}

void TouchSynthesizer::pointerUp(double x, double y) {
  if (pointerWithoutTouch_) {
    pointerWithoutTouch_ = false;
    return;
  }
  if (pointerFinger_) step({*pointerFinger_}, Phase::Ended, {ios::Touch{0, Phase::Began, x, y}});
  pointerFinger_.reset();
}

}  // namespace sim
