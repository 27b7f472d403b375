/*
 * Implements the hand-over with one mutex guarding all state, a condition variable that wakes the
 * waiting loop, and an atomic parked pointer so that the main thread's check needs no lock.
 * present() parks the frame and blocks until finished(), endStay() or shutdown() clears it or
 * closes; the releases of refused or dropped frames collect in droppedReleases_ for the next frame
 * shown.
 */
#include "frame_handover.h"

#include <utility>

namespace sprig::ios_shell {

void FrameHandover::beginStay() {
  std::lock_guard lock(mutex_);
  onScreen_ = true;
  ++staysBegun_;
}

void FrameHandover::endStay() {
  {
    std::lock_guard lock(mutex_);
    onScreen_ = false;
    if (const DrawList* frame = parked_.load(std::memory_order_relaxed)) {
      drop(*frame);
      parked_.store(nullptr, std::memory_order_relaxed);
    }
  }
  presented_.notify_all();
}

void FrameHandover::takeContext() {
  std::lock_guard lock(mutex_);
  ++contextsTaken_;
}

void FrameHandover::present(const DrawList& frame) {
  std::unique_lock lock(mutex_);
  if (closed_) return;
  // Off screen, or composed before the loop handled the stage that began this stay.
  if (!onScreen_ || contextsTaken_ != staysBegun_) {
    drop(frame);
    return;
  }
  parked_.store(&frame, std::memory_order_release);
  presented_.wait(lock,
                  [&] { return parked_.load(std::memory_order_relaxed) == nullptr || closed_; });
  // Clearing again covers a wake by shutdown(), so no pointer outlives this call.
  parked_.store(nullptr, std::memory_order_relaxed);
}

const DrawList* FrameHandover::parked() const { return parked_.load(std::memory_order_acquire); }

std::vector<DrawList::TextureId> FrameHandover::takeDroppedReleases() {
  std::lock_guard lock(mutex_);
  return std::exchange(droppedReleases_, {});
}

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

void FrameHandover::drop(const DrawList& frame) {
  droppedReleases_.insert(droppedReleases_.end(), frame.releases.begin(), frame.releases.end());
}

}  // namespace sprig::ios_shell
