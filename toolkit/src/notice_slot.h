// A hand-over point for notices that carry no data, such as "the settings changed".
//
// Notices that arrive before the taker looks collapse into one: the taker acts on the state in
// force, not on each notice.
#pragma once

#include <atomic>
#include <functional>
#include <utility>

namespace sprig {

class NoticeSlot {
 public:
  // `wake` tells the taker to look; it is called after every notice.
  explicit NoticeSlot(std::function<void()> wake) : wake_(std::move(wake)) {}

  // Any thread.
  void notify() {
    pending_.store(true);
    if (wake_) wake_();
  }
  // The taker: whether a notice came since it last looked.
  bool take() { return pending_.exchange(false); }

 private:
  std::atomic<bool> pending_{false};
  std::function<void()> wake_;
};

}  // namespace sprig
