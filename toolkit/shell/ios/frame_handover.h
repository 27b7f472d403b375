// The hand-over of finished frames from the event loop to the main thread.
//
// The event loop parks a frame and waits; the main thread's display refresh takes it, draws
// and presents it, and lets the loop go on. A display refresh with nothing parked costs one
// atomic load.
//
// Frames are shown only during a stay on screen, and only frames of that stay. The main thread
// begins a stay just before it posts the stage that brings the app on screen, and ends it just
// before it posts the one that takes the app off: a parked frame is then dropped and the loop let
// go, since the display refresh stops in the background. The loop takes the context of a stay
// when it handles the stage that began it, and a frame is parked only once the loop has taken the
// context of the stay in force. Every frame shown after a return was therefore composed after the
// loop had handled all that was queued before the return; any other is dropped at once.
//
// The loop refreshes everything on screen as it takes a context, so a frame shown never needs a
// texture only a dropped frame uploaded; the releases of dropped frames wait for the next frame
// shown.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "runtime.h"

namespace sprig::ios_shell {

class FrameHandover final : public FramePresenter {
 public:
  // Main thread, just before posting the stage that brings the app on screen.
  void beginStay();
  // Main thread, just before posting the stage that takes the app off screen: from now on
  // nothing is drawn until the next stay.
  void endStay();

  // Event-loop thread: the loop has handled the stage that began the latest stay.
  void takeContext() override;
  // Event-loop thread: returns once the main thread has presented `frame`, when the frame is
  // dropped, or on shutdown().
  void present(const DrawList& frame) override;

  // Main thread: the parked frame, or nullptr. It stays valid until finished() or endStay().
  const DrawList* parked() const;
  // Main thread, with the parked frame drawn: the textures dropped frames no longer use, to be
  // released after it.
  std::vector<DrawList::TextureId> takeDroppedReleases();
  // Main thread: the parked frame has been presented.
  void finished();

  // Releases a waiting loop for good (the process is ending).
  void shutdown();

 private:
  void drop(const DrawList& frame);

  mutable std::mutex mutex_;
  std::condition_variable presented_;
  std::atomic<const DrawList*> parked_{nullptr};
  bool closed_ = false;
  bool onScreen_ = false;
  std::uint64_t staysBegun_ = 0;
  std::uint64_t contextsTaken_ = 0;
  std::vector<DrawList::TextureId> droppedReleases_;
};

}  // namespace sprig::ios_shell
