// The app process: started detached from the shell that launched it (its own session and process
// group, stdin on /dev/null, stdout/stderr to its console), watched and ended by pid.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace iossim {

struct AppLaunch {
  std::string app;                     // absolute path
  std::vector<std::string> arguments;  // after the program's name
  std::vector<std::string> environment;
  // A descriptor the app inherits as kHandedFd (its control socket); -1: none.
  int handedFd = -1;
};

// The number the handed descriptor has in the app.
inline constexpr int kHandedFd = 3;

// The app's stdout and stderr, open; closed when it goes.
class Console {
 public:
  Console() = default;
  Console(int out, int err) : out_(out), err_(err) {}
  ~Console();
  Console(Console&& other) noexcept;
  Console& operator=(Console&& other) noexcept;

  int out() const { return out_; }
  int err() const { return err_; }

 private:
  int out_ = -1, err_ = -1;
};

// Opens log files the user named, in append mode as a shell's `>>` does (truncated first when
// `truncate`); one file named twice, by whatever spelling, is opened once and shared, as
// `>L 2>&1` does, so the two streams never write over each other. A FIFO waits for its reader
// until `deadline`. Throws Failure naming the file.
Console openNamedConsole(const std::string& stdoutPath, const std::string& stderrPath,
                         bool truncate, std::chrono::steady_clock::time_point deadline);
// iossim's own standard output and error, for an app attached to it.
Console attachedConsole();

// Starts the app on `console`. The process is made first and waits: `record` is called with
// its pid, and only once it has returned does the program run, so that nothing runs that is not
// recorded; if `record` throws, the process ends without having run anything and the error is
// passed on. Throws Failure when the app cannot be started at all (the exec's error included,
// naming a missing interpreter or program loader rather than only "No such file").
int spawnApp(const AppLaunch& launch, const Console& console,
             const std::function<void(int pid)>& record);

// The start time (/proc/PID/stat field 22) of a live process, nothing if there is none. A
// zombie counts as gone: it runs no code, and an init that does not reap may keep it for good.
std::optional<unsigned long long> processStartTicks(int pid);
bool isRunning(int pid, unsigned long long startTicks);

// For our own child: how it ended, if it has ("exited with status 3", "was killed by signal
// 9"), reaping it.
std::optional<std::string> reapIfEnded(int pid);

// The executable a process runs (/proc/PID/exe), empty when it cannot be read.
std::string processExecutable(int pid);

// SIGTERM to the app's process group (it leads one of its own, made by spawnApp), SIGKILL after
// `grace`, and returns once it is gone; throws Failure if even SIGKILL does not end it in a few
// seconds. Only for a process proven to be the app started (pid above 1, its start time).
void stopApp(int pid, unsigned long long startTicks,
             std::chrono::milliseconds grace = std::chrono::seconds(2));

// Waits up to `timeout` for the process to end on its own.
bool waitUntilGone(int pid, unsigned long long startTicks, std::chrono::milliseconds timeout);

// After forking `pid`, whose child writes its exec's errno to the close-on-exec pipe `reportFd`
// when the exec fails: closes `reportFd` and returns 0 once the exec happened, or reaps the child
// and returns that errno.
int awaitExec(int reportFd, int pid);

// Waits for our own child `pid` to end, passing SIGINT, SIGTERM and SIGHUP sent to iossim on
// to it meanwhile; returns its exit status as a shell gives it (128 + N after signal N).
int waitPassingSignals(int pid);

}  // namespace iossim
