// The hand-over of finished frames from the event loop to the main thread.
//
// The event loop parks a frame and waits; the main thread's display refresh takes it, draws
// and presents it, and lets the loop go on. A display refresh with nothing parked costs one
// atomic load. In the background the display refresh stops, so a parked frame simply waits for
// the return to the foreground.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "runtime.h"

namespace sprig::ios_shell {

class FrameHandover final : public FramePresenter {
 public:
  // Event-loop thread: returns once the main thread has presented `frame`, or on shutdown().
  void present(const DrawList& frame) override;

  // Main thread: the parked frame, or nullptr. It stays valid until finished() is called.
  const DrawList* parked() const;
  // Main thread: the parked frame has been presented.
  void finished();

  // Releases a waiting loop for good (the process is ending).
  void shutdown();

 private:
  mutable std::mutex mutex_;
  std::condition_variable presented_;
  std::atomic<const DrawList*> parked_{nullptr};
  bool closed_ = false;
};

}  // namespace sprig::ios_shell
