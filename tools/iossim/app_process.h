// The app process: started detached from the shell that booted it (its own session, stdin on
// /dev/null, stdout/stderr to the console logs), watched and ended by pid.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace iossim {

struct AppLaunch {
  std::string app;  // absolute path
  std::vector<std::string> environment;
  std::string stdoutPath;
  std::string stderrPath;
  bool truncateLogs = true;  // a boot starts fresh logs; a relaunch appends to them
  // A log that is a FIFO waits until then for its reader, within the boot's own wait.
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now();
};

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

// Opens the launch's logs in append mode, as a shell's `>>` does (truncated first when
// truncateLogs); one file named twice, by whatever spelling, is opened once and shared, as
// `>L 2>&1` does, so the two streams never write over each other. Throws Failure naming the
// file.
Console openConsole(const AppLaunch& launch);

// Starts the app on `console`; throws Failure when it cannot be started at all (the exec's
// error included, naming a missing interpreter or program loader rather than only "No such
// file").
int spawnApp(const AppLaunch& launch, const Console& console);

// The start time (/proc/PID/stat field 22) of a live process, nothing if there is none. A
// zombie counts as gone: it runs no code, and an init that does not reap may keep it for good.
std::optional<unsigned long long> processStartTicks(int pid);
bool isRunning(int pid, unsigned long long startTicks);

// For our own child: how it ended, if it has ("exited with status 3", "was killed by signal
// 9"), reaping it.
std::optional<std::string> reapIfEnded(int pid);

// SIGTERM to the app's process group, SIGKILL after `grace`, and returns once it is gone; throws
// Failure if even SIGKILL does not end it in a few seconds.
void stopApp(int pid, unsigned long long startTicks,
             std::chrono::milliseconds grace = std::chrono::seconds(2));

// Waits up to `timeout` for the process to end on its own.
bool waitUntilGone(int pid, unsigned long long startTicks, std::chrono::milliseconds timeout);

}  // namespace iossim
