#include "termination_signal.h"

#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace sim {
namespace {

// Written by the handler, whichever thread it runs on; read by the run loop.
int terminateSignalFd = -1;

void onTerminateSignal(int) {
  std::uint64_t one = 1;
  (void)!write(terminateSignalFd, &one, sizeof one);
}

}  // namespace

TerminationSignal::TerminationSignal(RunLoop& loop, std::function<void()> onSignal)
    : onSignal_(std::move(onSignal)) {
  terminateSignalFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (terminateSignalFd < 0) throw std::runtime_error("eventfd: " + std::string(strerror(errno)));
  loop.watchFd(terminateSignalFd, EPOLLIN, [this](std::uint32_t) {
    std::uint64_t n;
    (void)!read(terminateSignalFd, &n, sizeof n);
    onSignal_();
  });
  struct sigaction action {};
  action.sa_handler = onTerminateSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace sim
