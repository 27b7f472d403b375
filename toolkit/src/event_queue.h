// The queue between the system's callbacks and the event loop.
//
// push() holds the lock only to append, so a sender never waits for the loop's work.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "runtime.h"

namespace sprig {

class EventQueue {
 public:
  // Any thread.
  void push(Event event);
  // Any thread: a waiting consumer returns even though no event came.
  void wake();

  // The consumer: everything queued so far, in order.
  std::deque<Event> takeAll();
  // The consumer: returns when an event is queued, after a wake(), or once `timeout` has passed.
  // Without a timeout it waits for as long as it takes.
  void wait(std::optional<std::chrono::nanoseconds> timeout);

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Event> events_;
  bool woken_ = false;
};

}  // namespace sprig
