// The device's main run loop: one thread waiting in epoll on timers (one timerfd each),
// file-descriptor events and a wake-up eventfd that other threads use to post work.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace sim {

class RunLoop {
 public:
  using Id = std::uint64_t;
  using Callback = std::function<void()>;
  using FdCallback = std::function<void(std::uint32_t events)>;

  RunLoop();  // throws std::system_error when the kernel refuses epoll or eventfd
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

 private:
  struct Source {
    int fd = -1;
    bool ownsFd = false;
    bool repeating = false;
    Callback onTimer;
    FdCallback onFd;
  };

  Id add(std::shared_ptr<Source> source, std::uint32_t events);
  void dispatch(Id id, std::uint32_t events);
  void drainPosted();

  int epoll_ = -1;
  int wake_ = -1;
  Id nextId_ = 1;
  std::unordered_map<Id, std::shared_ptr<Source>> sources_;
  std::mutex postedMutex_;
  std::vector<Callback> posted_;
  bool stopRequested_ = false;  // guarded by postedMutex_
};

}  // namespace sim
