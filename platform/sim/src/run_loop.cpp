#include "run_loop.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace sim {
namespace {

// The wake-up eventfd and the timerfd are registered under these ids; sources start at 2.
constexpr RunLoop::Id kWakeId = 0;
constexpr RunLoop::Id kTimerId = 1;

[[noreturn]] void throwErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void watch(int epoll, int fd, std::uint64_t id, std::uint32_t events) {
  epoll_event ev{};
  ev.events = events;
  ev.data.u64 = id;
  if (epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &ev) < 0) throwErrno("epoll_ctl");
}

}  // namespace

std::int64_t MonotonicClock::nowNs() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

RunLoop::RunLoop(const Clock& clock) : clock_(clock), nextId_(2) {
  try {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) throwErrno("epoll_create1");
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) throwErrno("eventfd");
    timerFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (timerFd_ < 0) throwErrno("timerfd_create");
    watch(epoll_, wake_, kWakeId, EPOLLIN);
    watch(epoll_, timerFd_, kTimerId, EPOLLIN);
  } catch (...) {
    for (int fd : {timerFd_, wake_, epoll_}) {
      if (fd >= 0) close(fd);
    }
    throw;
  }
}

RunLoop::~RunLoop() {
  close(timerFd_);
  close(wake_);
  close(epoll_);
}

RunLoop::Id RunLoop::addTimer(std::chrono::nanoseconds delay, std::chrono::nanoseconds interval,
                              Callback callback) {
  auto source = std::make_shared<Source>();
  source->deadlineNs = clock_.nowNs() + (delay.count() > 0 ? delay.count() : 0);
  source->intervalNs = interval.count() > 0 ? interval.count() : 0;
  source->onTimer = std::move(callback);
  const Id id = nextId_++;
  deadlines_.emplace(source->deadlineNs, id);
  sources_.emplace(id, std::move(source));
  return id;
}

RunLoop::Id RunLoop::watchFd(int fd, std::uint32_t events, FdCallback callback) {
  auto source = std::make_shared<Source>();
  source->fd = fd;
  source->onFd = std::move(callback);
  const Id id = nextId_++;
  watch(epoll_, fd, id, events);
  sources_.emplace(id, std::move(source));
  return id;
}

void RunLoop::changeFdEvents(Id id, std::uint32_t events) {
  auto it = sources_.find(id);
  if (it == sources_.end() || it->second->fd < 0) return;
  epoll_event ev{};
  ev.events = events;
  ev.data.u64 = id;
  if (epoll_ctl(epoll_, EPOLL_CTL_MOD, it->second->fd, &ev) < 0) throwErrno("epoll_ctl");
}

void RunLoop::remove(Id id) {
  auto it = sources_.find(id);
  if (it == sources_.end()) return;
  const Source& source = *it->second;
  if (source.fd >= 0) {
    epoll_ctl(epoll_, EPOLL_CTL_DEL, source.fd, nullptr);
  } else {
    auto [first, last] = deadlines_.equal_range(source.deadlineNs);
    for (auto d = first; d != last; ++d) {
      if (d->second == id) {
        deadlines_.erase(d);
        break;
      }
    }
  }
  // A callback in progress keeps its own reference to the source.
  sources_.erase(it);
}

void RunLoop::post(Callback work) {
  {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(work));
  }
  std::uint64_t one = 1;
  (void)!write(wake_, &one, sizeof one);
}

void RunLoop::stop() {
  {
    std::lock_guard lock(postedMutex_);
    stopRequested_ = true;
  }
  std::uint64_t one = 1;
  (void)!write(wake_, &one, sizeof one);
}

bool RunLoop::takeStop() {
  std::lock_guard lock(postedMutex_);
  const bool stop = stopRequested_;
  stopRequested_ = false;
  return stop;
}

void RunLoop::drainPosted() {
  std::uint64_t count;
  (void)!read(wake_, &count, sizeof count);
  std::vector<Callback> work;
  {
    std::lock_guard lock(postedMutex_);
    work.swap(posted_);
  }
  for (Callback& w : work) w();
}

void RunLoop::dispatch(Id id, std::uint32_t events) {
  auto it = sources_.find(id);
  if (it == sources_.end()) return;  // removed by an earlier callback of this batch
  std::shared_ptr<Source> source = it->second;
  source->onFd(events);
}

bool RunLoop::fireDueTimers() {
  const std::int64_t now = clock_.nowNs();
  // Only the timers due as this round began: one added meanwhile waits for the next round.
  std::vector<Id> due;
  for (auto d = deadlines_.begin(); d != deadlines_.end() && d->first <= now; ++d) {
    due.push_back(d->second);
  }
  for (Id id : due) {
    auto it = sources_.find(id);
    if (it == sources_.end()) continue;  // removed by an earlier timer of this round
    std::shared_ptr<Source> source = it->second;
    if (source->intervalNs == 0) {
      remove(id);
    } else {
      // The next tick of its grid after now: one that fell behind fires once, not once per
      // interval missed.
      auto [first, last] = deadlines_.equal_range(source->deadlineNs);
      for (auto d = first; d != last; ++d) {
        if (d->second == id) {
          deadlines_.erase(d);
          break;
        }
      }
      const std::int64_t missed = (now - source->deadlineNs) / source->intervalNs;
      source->deadlineNs += (missed + 1) * source->intervalNs;
      deadlines_.emplace(source->deadlineNs, id);
    }
    source->onTimer();
  }
  return !due.empty();
}

void RunLoop::armTimerFd() {
  itimerspec spec{};  // all zero: disarmed
  if (!deadlines_.empty()) {
    // A zero it_value would disarm the timer; "now" is the smallest wait that still fires.
    std::int64_t wait = deadlines_.begin()->first - clock_.nowNs();
    if (wait < 1) wait = 1;
    spec.it_value.tv_sec = static_cast<time_t>(wait / 1'000'000'000);
    spec.it_value.tv_nsec = static_cast<long>(wait % 1'000'000'000);
  }
  if (timerfd_settime(timerFd_, 0, &spec, nullptr) < 0) throwErrno("timerfd_settime");
}

bool RunLoop::dispatchReady(int timeoutMs) {
  constexpr int kBatch = 32;
  epoll_event events[kBatch];
  int n = epoll_wait(epoll_, events, kBatch, timeoutMs);
  if (n < 0) {
    if (errno == EINTR) return true;
    throwErrno("epoll_wait");
  }
  for (int i = 0; i < n; ++i) {
    const Id id = events[i].data.u64;
    if (id == kWakeId) {
      drainPosted();
    } else if (id == kTimerId) {
      std::uint64_t expirations;
      (void)!read(timerFd_, &expirations, sizeof expirations);
    } else {
      dispatch(id, events[i].events);
    }
  }
  const bool fired = fireDueTimers();
  return n > 0 || fired;
}

void RunLoop::run() {
  for (;;) {
    if (takeStop()) return;
    armTimerFd();
    dispatchReady(-1);
  }
}

bool RunLoop::runPending() {
  while (dispatchReady(0)) {
    if (takeStop()) return true;
  }
  return takeStop();
}

}  // namespace sim
