#include "device_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "control_request.h"
#include "probe_app.h"
#include "sim/control_client.h"
#include "sim/device_config.h"
#include "wait_until.h"

namespace sim::test {
namespace {

using Clock = std::chrono::steady_clock;
// Only a guard against a hung device; nothing here measures speed.
constexpr auto kPatience = std::chrono::seconds(30);

}  // namespace

int connectTo(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  timeval tv{30, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  return fd;
}

int count(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (auto pos = haystack.find(needle); pos != std::string::npos;
       pos = haystack.find(needle, pos + 1)) {
    ++n;
  }
  return n;
}

DeviceProcess::DeviceProcess(Env env, bool withSocket)
    : socket_(folder_ / "control.sock"), container_(folder_ / "container") {
  std::filesystem::create_directories(container_ + "/Documents");
  if (withSocket) env.emplace(launch::kSocket, socket_);
  env.emplace(launch::kContainer, container_);

  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    dup2(pipeFds[1], STDERR_FILENO);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    runProbeApp();  // never returns
  }
  close(pipeFds[1]);
  consoleFd_ = pipeFds[0];
  // Read under the lock, by this thread as output comes and by console() on demand, so that
  // console() holds everything written before it was called (the device writes before it
  // replies).
  fcntl(consoleFd_, F_SETFL, fcntl(consoleFd_, F_GETFL) | O_NONBLOCK);
  consoleReader_ = std::thread([this] {
    for (;;) {
      pollfd p{consoleFd_, POLLIN, 0};
      if (poll(&p, 1, -1) < 0 && errno != EINTR) return;
      std::lock_guard lock(consoleMutex_);
      if (!drainConsole()) return;
    }
  });
  if (withSocket) waitForSocket();
}

DeviceProcess::~DeviceProcess() {
  if (!exited_) {
    kill(pid_, SIGKILL);
    waitForExit();
  }
  if (consoleReader_.joinable()) consoleReader_.join();
  close(consoleFd_);
}

void DeviceProcess::waitForSocket() {
  test_support::waitUntil(
      [&] {
        if (const int fd = connectTo(socket_); fd >= 0) {
          close(fd);
          return true;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
          exited_ = true;
          exitStatus_ = status;
          ADD_FAILURE() << "the device ended before serving its socket:\n" << console();
          return true;
        }
        return false;
      },
      kPatience);
}

Reply DeviceProcess::send(const std::string& raw, bool shut) const {
  return test_support::rawControlRequest(socket_, raw, shut, kPatience);
}

nlohmann::json DeviceProcess::status() const {
  Reply r = request("status");
  if (r.line.rfind("ok ", 0) != 0) {
    ADD_FAILURE() << "status: " << r.line;
    return nlohmann::json::object();
  }
  return nlohmann::json::parse(r.line.substr(3));
}

nlohmann::json DeviceProcess::waitForStatus(const std::function<bool(const nlohmann::json&)>& done,
                                            std::source_location where) const {
  nlohmann::json s;
  if (!test_support::waitUntil(
          [&] {
            s = status();
            return s.empty() || done(s);
          },
          kPatience, where)) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << "the device never reached the awaited state; last status " << s.dump();
  }
  return s;
}

int DeviceProcess::waitForExit() {
  if (exited_) return exitStatus_;
  const auto deadline = Clock::now() + kPatience;
  while (Clock::now() < deadline) {
    int status = 0;
    rusage usage{};
    if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
      exited_ = true;
      exitStatus_ = status;
      peakRssKb_ = usage.ru_maxrss;
      // The console is complete once the child's end of the pipe is closed.
      if (consoleReader_.joinable()) consoleReader_.join();
      return status;
    }
    usleep(5000);
  }
  ADD_FAILURE() << "the device did not end";
  kill(pid_, SIGKILL);
  waitpid(pid_, &exitStatus_, 0);
  exited_ = true;
  return exitStatus_;
}

bool DeviceProcess::drainConsole() const {
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(consoleFd_, buffer, sizeof buffer);
    if (n > 0) {
      console_.append(buffer, static_cast<std::size_t>(n));
    } else {
      return n < 0 && (errno == EAGAIN || errno == EINTR);
    }
  }
}

std::string DeviceProcess::console() const {
  std::lock_guard lock(consoleMutex_);
  drainConsole();
  return console_;
}

}  // namespace sim::test
