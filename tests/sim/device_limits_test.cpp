// The device at the process's limits, in the test's process: no file descriptor left for a
// newcomer on the control socket, no memory left for a copy of the frame. Each limit is set on
// this process around the device made here (setrlimit), and restored after; the device answers
// or closes the newcomer, and goes on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device_harness.h"
#include "scratch_folder.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SIM_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SIM_SANITIZED 1
#endif
#endif

namespace sim::test {
namespace {

using namespace std::chrono_literals;

// One of the process's limits, lowered for the object's life.
class Limit {
 public:
  Limit(int resource, rlim_t to) : resource_(resource) {
    getrlimit(resource_, &old_);
    rlimit lowered = old_;
    lowered.rlim_cur = to;
    ok_ = setrlimit(resource_, &lowered) == 0;
  }
  ~Limit() { setrlimit(resource_, &old_); }
  Limit(const Limit&) = delete;
  Limit& operator=(const Limit&) = delete;
  bool ok() const { return ok_; }

 private:
  int resource_;
  rlimit old_{};
  bool ok_ = false;
};

// Ends the test program should the device's loop not come back within `seconds`: a loop that
// spins on a listening socket it cannot accept from never does.
class Watchdog {
 public:
  explicit Watchdog(int seconds)
      : thread_([this, seconds] {
          std::unique_lock lock(mutex_);
          if (!done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return over_; })) {
            std::fprintf(stderr, "the device's loop did not come back in %d s\n", seconds);
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      over_ = true;
    }
    done_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool over_ = false;
  std::thread thread_;
};

int connectTo(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ADD_FAILURE() << "connect: " << std::strerror(errno);
  }
  return fd;
}

// The first line `fd` was sent, once the device's loop has run; "" if none came.
std::string replyOn(int fd) {
  std::string reply;
  char buffer[256];
  for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) {
    reply.append(buffer, static_cast<std::size_t>(n));
  }
  return reply.substr(0, reply.find('\n'));
}

// The lowest descriptor not open: with the limit there, the process can open none.
rlim_t lowestFree() {
  const int fd = fcntl(0, F_DUPFD_CLOEXEC, 0);
  close(fd);
  return static_cast<rlim_t>(fd);
}

struct SocketDevice {
  test_support::ScratchFolder folder{"sim-limits-test"};
  std::string path = folder.path() + "/device.sock";
  DeviceHarness device{[this] {
    DeviceConfig c;
    c.socketPath = path;
    return c;
  }()};
};

// The sanitizers' runtimes need descriptors of their own as the code runs (UBSan tests whether
// memory can be read through a pipe), and none is left here.
#ifdef SIM_SANITIZED
#define SKIP_WITHOUT_DESCRIPTORS_UNDER_SANITIZERS() \
  GTEST_SKIP() << "the sanitizers' runtimes need descriptors of their own"
#else
#define SKIP_WITHOUT_DESCRIPTORS_UNDER_SANITIZERS() (void)0
#endif

TEST(DeviceLimits, WithNoDescriptorLeftSilentClientsGiveWayToTheOwner) {
  SKIP_WITHOUT_DESCRIPTORS_UNDER_SANITIZERS();
  SocketDevice d;
  // 200 clients that connect and say nothing, then the owner's request: all queued before the
  // device takes any of them.
  std::vector<int> silent;
  for (int i = 0; i < 200; ++i) silent.push_back(connectTo(d.path));
  const int owner = connectTo(d.path);
  ASSERT_EQ(send(owner, "status\n", 7, MSG_NOSIGNAL), 7);
  {
    Watchdog watchdog(30);
    // One descriptor left: each newcomer takes the place of the one that has waited longest.
    Limit limit(RLIMIT_NOFILE, lowestFree() + 1);
    ASSERT_TRUE(limit.ok());
    d.device.runPending();
  }
  ASSERT_FALSE(d.device.ended()) << d.device.ended()->message;
  EXPECT_EQ(replyOn(owner).rfind("ok {", 0), 0u);
  // Those that gave way were closed without a reply.
  EXPECT_EQ(replyOn(silent.front()), "");
  for (int fd : silent) close(fd);
  close(owner);
  EXPECT_EQ(d.device.status()["state"], "active");
}

TEST(DeviceLimits, WithNoDescriptorLeftANewcomerIsToldTheDeviceIsBusy) {
  SKIP_WITHOUT_DESCRIPTORS_UNDER_SANITIZERS();
  SocketDevice d;
  const int held = connectTo(d.path);
  ASSERT_EQ(send(held, "touch 10 10 1000\n", 17, MSG_NOSIGNAL), 17);
  d.device.runPending();
  const int newcomer = connectTo(d.path);
  ASSERT_EQ(send(newcomer, "status\n", 7, MSG_NOSIGNAL), 7);
  {
    Watchdog watchdog(30);
    // No descriptor left, and the one connection is carrying out its request.
    Limit limit(RLIMIT_NOFILE, lowestFree());
    ASSERT_TRUE(limit.ok());
    d.device.runPending();
    EXPECT_EQ(replyOn(newcomer),
              "error the device is busy: no file descriptor is left for another connection; "
              "try again when a request is over");
  }
  ASSERT_FALSE(d.device.ended()) << d.device.ended()->message;
  d.device.advance(1s);
  EXPECT_EQ(replyOn(held), "ok");
  const int after = connectTo(d.path);
  ASSERT_EQ(send(after, "status\n", 7, MSG_NOSIGNAL), 7);
  d.device.runPending();
  EXPECT_EQ(replyOn(after).rfind("ok {", 0), 0u);
  for (int fd : {held, newcomer, after}) close(fd);
}

// The process's address space now, in bytes.
rlim_t addressSpace() {
  std::ifstream statm("/proc/self/statm");
  unsigned long pages = 0;
  statm >> pages;
  return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

TEST(DeviceLimits, AScreenshotWithNoMemoryForItsCopyIsRefused) {
#ifdef SIM_SANITIZED
  GTEST_SKIP() << "the sanitizers' shadow memory takes no limit on the address space";
#endif
  DeviceHarness device;  // a frame of 1170 x 2532, 11.9 MB
  const std::string refusal =
      "error not enough memory for a copy of the frame; try again once the screenshots being "
      "sent are over";
  {
    Limit limit(RLIMIT_AS, addressSpace() + (4 << 20));
    ASSERT_TRUE(limit.ok());
    EXPECT_EQ(device.send("screenshot system-bars").line, refusal);
    EXPECT_EQ(device.send("screenshot").line, refusal);
  }
  ASSERT_FALSE(device.ended());
  EXPECT_EQ(device.screenshot("screenshot system-bars").width, 1170);
  EXPECT_EQ(device.screenshot().width, 1170);
}

}  // namespace
}  // namespace sim::test
