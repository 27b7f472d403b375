#include "app_process.h"

#include <elf.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

#include "errors.h"

namespace iossim {

namespace {

using Clock = std::chrono::steady_clock;

// A FIFO without a reader refuses a non-blocking open with ENXIO: wait for one, up to the
// deadline, instead of blocking for good.
int openLog(const std::string& path, bool truncate, Clock::time_point deadline) {
  const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK |
                    (truncate ? O_TRUNC : 0);
  for (;;) {
    int fd = open(path.c_str(), flags, 0600);
    if (fd >= 0) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    if (errno != ENXIO) throw Failure("cannot open " + path + ": " + std::strerror(errno));
    if (Clock::now() >= deadline)
      throw Failure("cannot open " + path + ": no reader opened the FIFO in time");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool sameFile(int fd, const std::string& path) {
  struct stat a {}, b {};
  return fstat(fd, &a) == 0 && stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

// The first line of a script, or the program loader an ELF executable names: what execve also
// needs, and reports as ENOENT when it is missing.
std::optional<std::string> interpreterOf(const std::string& app) {
  std::ifstream in(app, std::ios::binary);
  char head[256] = {};
  in.read(head, sizeof head);
  const std::string start(head, static_cast<std::size_t>(in.gcount()));
  if (start.rfind("#!", 0) == 0) {
    std::size_t from = start.find_first_not_of(" \t", 2);
    if (from == std::string::npos) return std::nullopt;
    std::size_t to = start.find_first_of(" \t\n", from);
    return start.substr(from, to == std::string::npos ? std::string::npos : to - from);
  }
  Elf64_Ehdr elf{};
  if (start.size() < sizeof elf || start.compare(0, SELFMAG, ELFMAG) != 0 ||
      start[EI_CLASS] != ELFCLASS64)
    return std::nullopt;
  std::memcpy(&elf, start.data(), sizeof elf);
  for (unsigned i = 0; i < elf.e_phnum && i < 64; ++i) {
    Elf64_Phdr ph{};
    in.clear();
    in.seekg(static_cast<std::streamoff>(elf.e_phoff + i * sizeof ph));
    if (!in.read(reinterpret_cast<char*>(&ph), sizeof ph)) return std::nullopt;
    if (ph.p_type != PT_INTERP || ph.p_filesz == 0 || ph.p_filesz > 4096) continue;
    std::string loader(ph.p_filesz, '\0');
    in.seekg(static_cast<std::streamoff>(ph.p_offset));
    if (!in.read(loader.data(), static_cast<std::streamsize>(loader.size()))) return std::nullopt;
    return std::string(loader.c_str());
  }
  return std::nullopt;
}

std::string execError(const std::string& app, int err) {
  if (err == ENOENT) {
    if (auto interpreter = interpreterOf(app); interpreter && access(interpreter->c_str(), F_OK) != 0)
      return "cannot start " + app + ": its interpreter " + *interpreter + " does not exist";
  }
  return "cannot start " + app + ": " + std::strerror(err);
}

}  // namespace

Console::~Console() {
  if (out_ >= 0) close(out_);
  if (err_ >= 0) close(err_);
}

Console::Console(Console&& other) noexcept
    : out_(std::exchange(other.out_, -1)), err_(std::exchange(other.err_, -1)) {}

Console& Console::operator=(Console&& other) noexcept {
  std::swap(out_, other.out_);
  std::swap(err_, other.err_);
  return *this;
}

Console openNamedConsole(const std::string& stdoutPath, const std::string& stderrPath,
                         bool truncate, Clock::time_point deadline) {
  const int out = openLog(stdoutPath, truncate, deadline);
  int err = -1;
  try {
    if (sameFile(out, stderrPath)) {
      err = fcntl(out, F_DUPFD_CLOEXEC, 0);
      if (err < 0) throw Failure("cannot open " + stderrPath + ": " + std::strerror(errno));
    } else {
      err = openLog(stderrPath, truncate, deadline);
    }
  } catch (...) {
    close(out);
    throw;
  }
  return Console(out, err);
}

Console attachedConsole() {
  const int out = fcntl(1, F_DUPFD_CLOEXEC, 0);
  const int err = fcntl(2, F_DUPFD_CLOEXEC, 0);
  Console console(out, err);
  if (out < 0 || err < 0)
    throw Failure(std::string("cannot hand iossim's output to the app: ") + std::strerror(errno));
  return console;
}

std::string processExecutable(int pid) {
  char buffer[4096];
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  const ssize_t n = readlink(link.c_str(), buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

namespace {

// The child of spawnApp: waits on `gate` for its record, then becomes the app with stdin on
// `devnull`, stdout and stderr on the console and the handed descriptor as kHandedFd. Only
// system calls: it runs between fork and exec. A failed exec's errno goes to `report`.
[[noreturn]] void execWhenRecorded(const std::vector<char*>& argv, const std::vector<char*>& envp,
                                   int devnull, int out, int err, int handed, const int gate[2],
                                   const int report[2]) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Ignored signals stay ignored across exec: the app starts with the defaults, whatever
  // ignored them in iossim's shell (a background job ignores SIGINT).
  for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
  setsid();
  close(gate[1]);
  char go = 0;
  ssize_t got;
  do got = read(gate[0], &go, 1);
  while (got < 0 && errno == EINTR);
  if (got != 1) _exit(127);  // not recorded: nothing runs
  // The app stays in the user's current folder: the window's screenshots are saved there.
  // Then the handed descriptor goes to its number without CLOEXEC (dup2 clears it), over
  // whatever had that number (already copied to 0, 1 or 2).
  if (dup2(devnull, 0) >= 0 && dup2(out, 1) >= 0 && dup2(err, 2) >= 0 &&
      (handed < 0 || (handed == kHandedFd ? fcntl(handed, F_SETFD, 0) == 0
                                          : dup2(handed, kHandedFd) >= 0)))
    execve(argv[0], argv.data(), envp.data());
  int e = errno;  // only reached when something above failed
  (void)!write(report[1], &e, sizeof e);
  _exit(127);
}

}  // namespace

int spawnApp(const AppLaunch& launch, const Console& console,
             const std::function<void(int pid)>& record) {
  if (access(launch.app.c_str(), X_OK) != 0)
    throw Failure("cannot start " + launch.app + ": " + std::strerror(errno));
  const int out = console.out(), err = console.err();
  int devnull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  // The child reports a failed exec through `report`; a successful exec closes it (CLOEXEC). It
  // waits on `gate` for its record: a byte goes on, the end of the pipe (iossim gone, or the
  // record failed) ends it.
  int report[2], gate[2] = {-1, -1};
  if (devnull < 0 || pipe2(report, O_CLOEXEC) != 0 || pipe2(gate, O_CLOEXEC) != 0) {
    int e = errno;
    if (devnull >= 0) close(devnull);
    throw Failure(std::string("cannot start the app: ") + std::strerror(e));
  }
  // Built before fork: the child only makes system calls.
  std::vector<char*> argv = {const_cast<char*>(launch.app.c_str())};
  for (const std::string& a : launch.arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const int handed = launch.handedFd;
  std::vector<char*> envp;
  for (const std::string& e : launch.environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) execWhenRecorded(argv, envp, devnull, out, err, handed, gate, report);
  int forkErrno = errno;
  close(report[1]);
  close(gate[0]);
  close(devnull);
  if (pid < 0) {
    close(report[0]);
    close(gate[1]);
    throw Failure(std::string("cannot start the app: ") + std::strerror(forkErrno));
  }
  try {
    record(pid);
  } catch (...) {
    close(gate[1]);
    close(report[0]);
    waitpid(pid, nullptr, 0);
    throw;
  }
  const char go = 1;
  (void)!write(gate[1], &go, 1);
  close(gate[1]);
  if (const int childErrno = awaitExec(report[0], pid))
    throw Failure(execError(launch.app, childErrno));
  return pid;
}

int awaitExec(int reportFd, int pid) {
  int childErrno = 0;
  ssize_t n;
  do n = read(reportFd, &childErrno, sizeof childErrno);
  while (n < 0 && errno == EINTR);
  close(reportFd);
  if (n != sizeof childErrno) return 0;
  waitpid(pid, nullptr, 0);
  return childErrno;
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
    // An app told to terminate ends within a few ms; a shutdown waits for little more than that.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void stopApp(int pid, unsigned long long startTicks, std::chrono::milliseconds grace) {
  if (pid <= 1 || !isRunning(pid, startTicks)) return;
  // The app leads its own session and process group (setsid), so the group takes along
  // anything it started; a process that leads no group of its own is signalled alone.
  const bool leadsGroup = getpgid(pid) == pid;
  const auto signal = [&](int s) {
    if (!leadsGroup || kill(-pid, s) != 0) kill(pid, s);
  };
  signal(SIGTERM);
  if (waitUntilGone(pid, startTicks, grace)) {
    if (leadsGroup) kill(-pid, SIGKILL);  // stragglers of the group, if any
    return;
  }
  signal(SIGKILL);
  if (!waitUntilGone(pid, startTicks, std::chrono::seconds(5)))
    throw Failure("the app (pid " + std::to_string(pid) + ") did not end even after SIGKILL");
}

namespace {
volatile std::sig_atomic_t passOn = 0;
void onSignal(int signal) { passOn = signal; }
}  // namespace

int waitPassingSignals(int pid) {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  int status = 0;
  for (;;) {
    // Our own child, unreaped: its pid is its own until we wait for it.
    const pid_t r = waitpid(pid, &status, 0);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) return 1;
    if (const int signal = passOn) {
      passOn = 0;
      kill(pid, signal);
    }
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace iossim
