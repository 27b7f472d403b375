// What a shell sees of the toolkit core: the event loop it feeds and runs, the frames it
// executes, and the hooks it must provide.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <variant>

#include "types.h"

namespace sprig {

class App;

// Monotonic time, injected so the loop can run on a manual clock in tests.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::nanoseconds now() const = 0;
};
const Clock& steadyClock();

// The shell's half of a frame; both calls run on the event-loop thread.
class FramePresenter {
 public:
  virtual ~FramePresenter() = default;
  // The app has come on screen: called as the loop handles each change of stage into Visible,
  // before any frame of that stay on screen. Frames of an earlier stay are never shown after it.
  virtual void takeContext() = 0;
  // Hands the list to the thread that draws, and returns once the frame has been executed and
  // presented, or dropped because the app left the screen.
  virtual void present(const DrawList& frame) = 0;
};

struct TouchEvent {
  enum class Phase : int { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };
  std::uint64_t id = 0;
  Phase phase = Phase::Began;
  float x = 0, y = 0;  // points, as the system reports them
  friend bool operator==(const TouchEvent&, const TouchEvent&) = default;
};

// A lifecycle callback of the system: the stage it sets.
struct StageEvent {
  Stage stage = Stage::Dead;
  friend bool operator==(const StageEvent&, const StageEvent&) = default;
};

using Event = std::variant<StageEvent, ScreenUpdate, TouchEvent>;

// The toolkit's event loop. It owns all state; everything reaches it as events.
class EventLoop {
 public:
  virtual ~EventLoop() = default;
  // Any thread. Never waits for the loop.
  virtual void post(Event event) = 0;
  // The loop's own thread: handles events and draws frames until stop().
  virtual void run(FramePresenter& presenter, const Clock& clock) = 0;
  // Any thread: run() returns soon after.
  virtual void stop() = 0;
};

EventLoop& eventLoop(App& app);

// Provided by the shell linked into the program.
namespace platform {
// The app's Documents directory; the settings file lives in a folder of the toolkit's there.
std::string documentsDirectory();
// Starts the event loop on a thread of its own and enters the system's main loop for good.
[[noreturn]] void run(App& app);
}  // namespace platform

}  // namespace sprig
