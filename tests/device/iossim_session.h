// A private device for one test: its own IOSSIM_HOME, the real iossim binary run as a user
// would run it, and readers for what a test looks at (status, screenshots, the probe's console).
// On destruction it shuts down whatever is still booted and checks that no app process is left.
#pragma once

#include <atomic>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "png_image.h"

namespace device_test {

struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class IossimSession {
 public:
  IossimSession();
  ~IossimSession();
  IossimSession(const IossimSession&) = delete;
  IossimSession& operator=(const IossimSession&) = delete;

  static std::string probePath();

  // Runs iossim with `args`; `env` adds NAME=value entries to the test's own environment.
  Result iossim(const std::vector<std::string>& args,
                const std::vector<std::string>& env = {}) const;
  // Boots the probe with boot `options`; fails the test (fatally) if the boot fails.
  void bootProbe(const std::vector<std::string>& options = {},
                 const std::vector<std::string>& env = {}) const;

  nlohmann::json status() const;
  Image screenshot() const;
  // The probe's console lines ("probe: " taken off), from the default stdout log.
  std::vector<std::string> console() const;
  // Only the lines that report a system callback, in order.
  std::vector<std::string> callbacks() const;

  // Polls `condition` until it holds (true) or 10 s pass (false).
  static bool waitUntil(const std::function<bool()>& condition);

  const std::string& home() const { return home_; }
  const std::string& work() const { return work_; }

 private:
  std::string work_;  // scratch space of the test
  std::string home_;  // IOSSIM_HOME, inside work_
  mutable std::atomic<int> runs_{0};  // iossim may be run from several threads at once
};

// A live process, not a zombie (an unreaped exited process runs nothing).
bool processAlive(int pid);

std::string readFile(const std::string& path);

}  // namespace device_test
