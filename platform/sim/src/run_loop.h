// The device's main run loop: one thread waiting in epoll on file-descriptor events, a wake-up
// eventfd that other threads use to post work, and one timerfd armed for the earliest of its
// timers. Timers are kept on the clock the loop is handed, never read from the system: run()
// waits for them as that clock's time passes, and runPending() fires those that are due by it
// now, so a test moves a manual clock and runs what came due.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "clock.h"

namespace sim {

class RunLoop {
 public:
  using Id = std::uint64_t;
  using Callback = std::function<void()>;
  using FdCallback = std::function<void(std::uint32_t events)>;

  // Throws std::system_error when the kernel refuses epoll, eventfd or timerfd.
  explicit RunLoop(const Clock& clock);
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  // Runs `callback` once after `delay`, or every `interval` after that when it is non-zero.
  // A repeating timer that fell behind fires once, not once per missed interval.
  Id addTimer(std::chrono::nanoseconds delay, std::chrono::nanoseconds interval, Callback callback);
  // `events` as epoll's (EPOLLIN, EPOLLOUT, ...). The loop does not own `fd`.
  Id watchFd(int fd, std::uint32_t events, FdCallback callback);
  void changeFdEvents(Id id, std::uint32_t events);
  // Safe from inside any callback, including the one being removed; unknown ids are ignored.
  void remove(Id id);

  // Thread safe: runs `work` on the loop's thread, in posting order.
  void post(Callback work);

  // Dispatches until stop(); stop() is thread safe and may be called from a callback.
  void run();
  void stop();
  // Dispatches what is ready now, without waiting: posted work, ready descriptors and the
  // timers due by the clock, again until nothing more is. Returns whether stop() was asked.
  bool runPending();

  const Clock& clock() const { return clock_; }

 private:
  struct Source {
    int fd = -1;  // -1: a timer
    std::int64_t deadlineNs = 0;
    std::int64_t intervalNs = 0;  // 0: once
    Callback onTimer;
    FdCallback onFd;
  };

  // Handles what epoll reported, then the timers due; false when nothing was.
  bool dispatchReady(int timeoutMs);
  void dispatch(Id id, std::uint32_t events);
  bool fireDueTimers();
  void armTimerFd();
  void drainPosted();
  bool takeStop();

  const Clock& clock_;
  int epoll_ = -1;
  int wake_ = -1;
  int timerFd_ = -1;
  Id nextId_ = 1;
  std::unordered_map<Id, std::shared_ptr<Source>> sources_;
  // The timers by deadline; those of one deadline in the order they were added.
  std::multimap<std::int64_t, Id> deadlines_;
  std::mutex postedMutex_;
  std::vector<Callback> posted_;
  bool stopRequested_ = false;  // guarded by postedMutex_
};

}  // namespace sim
