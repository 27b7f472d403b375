/*
 * Any thread appends events, or sets a wake flag, under the mutex and then notifies; the consumer
 * waits for either or for a timeout, then drains the deque.
 */
#include "event_queue.h"

#include <utility>

namespace sprig {

void EventQueue::push(Event event) {
  {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  ready_.notify_one();
}

void EventQueue::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  ready_.notify_one();
}

std::deque<Event> EventQueue::takeAll() {
  std::lock_guard lock(mutex_);
  return std::exchange(events_, {});
}

void EventQueue::wait(std::optional<std::chrono::nanoseconds> timeout) {
  std::unique_lock lock(mutex_);
  const auto ready = [this] { return woken_ || !events_.empty(); };
  if (timeout) {
    ready_.wait_for(lock, *timeout, ready);
  } else {
    ready_.wait(lock, ready);
  }
  // One wake() ends one wait only; queued events that were not taken still end the next wait at
  // once.
  woken_ = false;
}

}  // namespace sprig
