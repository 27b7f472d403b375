#include "touches.h"

namespace sim {

std::vector<Touches::Finger> Touches::press(const std::vector<ios::Touch>& at) {
  std::vector<Finger> fingers;
  for (const ios::Touch& point : at) {
    const Finger f = next_++;
    if (down() < ios::kMaxTrackedTouches) down_.emplace(f, point);
    fingers.push_back(f);
  }
  return fingers;
}

std::vector<ios::Touch> Touches::step(const std::vector<Finger>& fingers, ios::TouchPhase phase,
                                      const std::vector<ios::Touch>& at) {
  std::vector<ios::Touch> batch;
  for (std::size_t i = 0; i < fingers.size() && i < at.size(); ++i) {
    auto it = down_.find(fingers[i]);
    if (it == down_.end()) continue;
    ios::Touch t = at[i];
    t.identity = fingers[i];
    t.phase = phase;
    batch.push_back(t);
    if (phase == ios::TouchPhase::Ended) {
      down_.erase(it);
    } else {
      it->second = t;
    }
  }
  return batch;
}

std::vector<ios::Touch> Touches::cancelAll() {
  std::vector<ios::Touch> batch;
  for (auto& [finger, last] : down_) {
    ios::Touch t = last;
    t.identity = finger;
    t.phase = ios::TouchPhase::Cancelled;
    batch.push_back(t);
  }
  down_.clear();
  return batch;
}

}  // namespace sim
