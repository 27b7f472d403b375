// How the device ends, and the one way its process does. The device is handed an Exit: the
// process's device ends its process (ProcessExit); a device made in a test hands its end to the
// test instead. Every end of the process, for whatever reason and from whichever part, goes
// through endProcess, and a last line on stderr always starts with kLinePrefix.
#pragma once

#include <string>
#include <string_view>

namespace sim {

inline constexpr std::string_view kLinePrefix = "iossim device: ";

// Flushes stdout, writes `message` (when there is one) as one line "iossim device: <message>"
// to stderr, and ends the process with `status`, without running static destructors: the app's
// own threads may still be at work. Safe on any thread.
[[noreturn]] void endProcess(int status, std::string_view message);
// As iOS ends an app that breaks its rules: `message` as that line on stderr, then SIGKILL, with
// nothing flushed. Safe on any thread.
[[noreturn]] void killProcess(std::string_view message);

class Exit {
 public:
  virtual ~Exit() = default;
  // Status 0 with no message: the app ended as it was asked to. Otherwise `message`, one line,
  // says why the device cannot go on: status 2 for a bad setting, 1 for a failure of the
  // system under it.
  [[noreturn]] virtual void exit(int status, const std::string& message) = 0;
};

class ProcessExit final : public Exit {
 public:
  [[noreturn]] void exit(int status, const std::string& message) override {
    endProcess(status, message);
  }
};

}  // namespace sim
