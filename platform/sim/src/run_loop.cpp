#include "sim/run_loop.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace sim {
namespace {

// The wake-up eventfd is registered under this id; real sources start at 1.
constexpr RunLoop::Id kWakeId = 0;

[[noreturn]] void throwErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

timespec toTimespec(std::chrono::nanoseconds ns) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(ns.count() / 1'000'000'000);
  ts.tv_nsec = static_cast<long>(ns.count() % 1'000'000'000);
  return ts;
}

}  // namespace

RunLoop::RunLoop() {
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  if (epoll_ < 0) throwErrno("epoll_create1");
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_ < 0) {
    close(epoll_);
    throwErrno("eventfd");
  }
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kWakeId;
  if (epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev) < 0) {
    close(wake_);
    close(epoll_);
    throwErrno("epoll_ctl");
  }
}

RunLoop::~RunLoop() {
  for (auto& [id, source] : sources_) {
    if (source->ownsFd) close(source->fd);
  }
  close(wake_);
  close(epoll_);
}

RunLoop::Id RunLoop::add(std::shared_ptr<Source> source, std::uint32_t events) {
  Id id = nextId_++;
  epoll_event ev{};
  ev.events = events;
  ev.data.u64 = id;
  if (epoll_ctl(epoll_, EPOLL_CTL_ADD, source->fd, &ev) < 0) {
    int saved = errno;
    if (source->ownsFd) close(source->fd);
    errno = saved;
    throwErrno("epoll_ctl");
  }
  sources_.emplace(id, std::move(source));
  return id;
}

RunLoop::Id RunLoop::addTimer(std::chrono::nanoseconds delay, std::chrono::nanoseconds interval,
                              Callback callback) {
  int fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
  if (fd < 0) throwErrno("timerfd_create");
  itimerspec spec{};
  // A zero it_value would disarm the timer; "now" is the smallest delay that still fires.
  spec.it_value = toTimespec(delay.count() > 0 ? delay : std::chrono::nanoseconds(1));
  spec.it_interval = toTimespec(interval);
  if (timerfd_settime(fd, 0, &spec, nullptr) < 0) {
    int saved = errno;
    close(fd);
    errno = saved;
    throwErrno("timerfd_settime");
  }
  auto source = std::make_shared<Source>();
  source->fd = fd;
  source->ownsFd = true;
  source->repeating = interval.count() > 0;
  source->onTimer = std::move(callback);
  return add(std::move(source), EPOLLIN);
}

RunLoop::Id RunLoop::watchFd(int fd, std::uint32_t events, FdCallback callback) {
  auto source = std::make_shared<Source>();
  source->fd = fd;
  source->onFd = std::move(callback);
  return add(std::move(source), events);
}

void RunLoop::changeFdEvents(Id id, std::uint32_t events) {
  auto it = sources_.find(id);
  if (it == sources_.end()) return;
  epoll_event ev{};
  ev.events = events;
  ev.data.u64 = id;
  if (epoll_ctl(epoll_, EPOLL_CTL_MOD, it->second->fd, &ev) < 0) throwErrno("epoll_ctl");
}

void RunLoop::remove(Id id) {
  auto it = sources_.find(id);
  if (it == sources_.end()) return;
  epoll_ctl(epoll_, EPOLL_CTL_DEL, it->second->fd, nullptr);
  if (it->second->ownsFd) close(it->second->fd);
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
  if (source->onTimer) {
    std::uint64_t expirations;
    if (read(source->fd, &expirations, sizeof expirations) < 0) return;  // already consumed
    if (!source->repeating) remove(id);
    source->onTimer();
  } else {
    source->onFd(events);
  }
}

void RunLoop::run() {
  constexpr int kBatch = 32;
  epoll_event events[kBatch];
  for (;;) {
    {
      std::lock_guard lock(postedMutex_);
      if (stopRequested_) {
        stopRequested_ = false;
        return;
      }
    }
    int n = epoll_wait(epoll_, events, kBatch, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      throwErrno("epoll_wait");
    }
    for (int i = 0; i < n; ++i) {
      if (events[i].data.u64 == kWakeId) {
        drainPosted();
      } else {
        dispatch(events[i].data.u64, events[i].events);
      }
    }
  }
}

}  // namespace sim
