#include "frame_handover.h"

namespace sprig::ios_shell {

void FrameHandover::present(const DrawList& frame) {
  std::unique_lock lock(mutex_);
  if (closed_) return;
  parked_.store(&frame, std::memory_order_release);
  presented_.wait(lock, [&] { return parked_.load(std::memory_order_relaxed) == nullptr || closed_; });
  parked_.store(nullptr, std::memory_order_relaxed);
}

const DrawList* FrameHandover::parked() const { return parked_.load(std::memory_order_acquire); }

void FrameHandover::finished() {
  {
    std::lock_guard lock(mutex_);
    parked_.store(nullptr, std::memory_order_relaxed);
  }
  presented_.notify_all();
}

void FrameHandover::shutdown() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  presented_.notify_all();
}

}  // namespace sprig::ios_shell
