#include "app_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "errors.h"

namespace iossim {

namespace {

using Clock = std::chrono::steady_clock;

int openLog(const std::string& path, bool truncate) {
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : O_APPEND);
  int fd = open(path.c_str(), flags, 0600);
  if (fd < 0) throw Failure("cannot open " + path + ": " + std::strerror(errno));
  return fd;
}

}  // namespace

int spawnApp(const AppLaunch& launch) {
  if (access(launch.app.c_str(), X_OK) != 0)
    throw Failure("cannot start " + launch.app + ": " + std::strerror(errno));
  int out = openLog(launch.stdoutPath, launch.truncateLogs);
  int err = openLog(launch.stderrPath, launch.truncateLogs);
  int devnull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  // The child reports a failed exec through this pipe; a successful exec closes it (CLOEXEC).
  int report[2];
  if (devnull < 0 || pipe2(report, O_CLOEXEC) != 0) {
    int e = errno;
    close(out);
    close(err);
    if (devnull >= 0) close(devnull);
    throw Failure(std::string("cannot start the app: ") + std::strerror(e));
  }
  // Built before fork: the child only makes system calls.
  std::vector<char*> argv = {const_cast<char*>(launch.app.c_str()), nullptr};
  std::vector<char*> envp;
  for (const std::string& e : launch.environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    setsid();
    // The app stays in the user's current folder: the window's screenshots are saved there.
    if (dup2(devnull, 0) >= 0 && dup2(out, 1) >= 0 && dup2(err, 2) >= 0)
      execve(argv[0], argv.data(), envp.data());
    int e = errno;  // only reached when something above failed
    (void)!write(report[1], &e, sizeof e);
    _exit(127);
  }
  int forkErrno = errno;
  close(report[1]);
  close(out);
  close(err);
  close(devnull);
  if (pid < 0) {
    close(report[0]);
    throw Failure(std::string("cannot start the app: ") + std::strerror(forkErrno));
  }
  int childErrno = 0;
  ssize_t n;
  do n = read(report[0], &childErrno, sizeof childErrno);
  while (n < 0 && errno == EINTR);
  close(report[0]);
  if (n == sizeof childErrno) {
    waitpid(pid, nullptr, 0);
    throw Failure("cannot start " + launch.app + ": " + std::strerror(childErrno));
  }
  return pid;
}

std::optional<unsigned long long> processStartTicks(int pid) {
  if (pid <= 0) return std::nullopt;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return std::nullopt;
  // The command name is in parentheses and may itself hold spaces or parentheses.
  auto close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(close + 1));
  std::string state;
  fields >> state;  // field 3
  if (state == "Z" || state == "X" || state == "x") return std::nullopt;
  std::string skip;
  for (int field = 4; field < 22; ++field) fields >> skip;
  unsigned long long start = 0;
  if (!(fields >> start)) return std::nullopt;
  return start;
}

bool isRunning(int pid, unsigned long long startTicks) {
  auto start = processStartTicks(pid);
  return start && *start == startTicks;
}

std::optional<std::string> reapIfEnded(int pid) {
  int status = 0;
  pid_t r = waitpid(pid, &status, WNOHANG);
  if (r != pid) return std::nullopt;
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    int sig = WTERMSIG(status);
    const char* name = sigabbrev_np(sig);
    return "was killed by signal " + std::to_string(sig) +
           (name ? std::string(" (SIG") + name + ")" : "");
  }
  return "ended";
}

bool waitUntilGone(int pid, unsigned long long startTicks, std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    // Reaps it when it is our own child; harmless (ECHILD) when it is not.
    waitpid(pid, nullptr, WNOHANG);
    if (!isRunning(pid, startTicks)) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void stopApp(int pid, unsigned long long startTicks, std::chrono::milliseconds grace) {
  if (!isRunning(pid, startTicks)) return;
  // The app leads its own session and process group (setsid), so the group takes along
  // anything it started.
  if (kill(-pid, SIGTERM) != 0) kill(pid, SIGTERM);
  if (waitUntilGone(pid, startTicks, grace)) {
    kill(-pid, SIGKILL);  // stragglers of the group, if any
    return;
  }
  if (kill(-pid, SIGKILL) != 0) kill(pid, SIGKILL);
  if (!waitUntilGone(pid, startTicks, std::chrono::seconds(5)))
    throw Failure("the app (pid " + std::to_string(pid) + ") did not end even after SIGKILL");
}

}  // namespace iossim
