// A private device for one test: its own IOSSIM_HOME, the real iossim binary run as a user
// would run it, and readers for what a test looks at (status, screenshots, the probe's console).
// On destruction it shuts down whatever is still booted and checks that no app process is left,
// then removes the test's scratch folder. Failures are GoogleTest failures of the running test.
//
// Part of test_support_iossim, for the end-to-end suites: it runs the iossim and probe of this
// build.
#pragma once

#include <atomic>
#include <functional>
#include <nlohmann/json.hpp>
#include <source_location>
#include <string>
#include <vector>

#include "file_contents.h"
#include "png_image.h"
#include "run_program.h"
#include "scratch_folder.h"
#include "state_folder_paths.h"
#include "wait_until.h"

namespace test_support {

class IossimSession {
 public:
  IossimSession();
  ~IossimSession();
  IossimSession(const IossimSession&) = delete;
  IossimSession& operator=(const IossimSession&) = delete;

  // The iossim and the probe app of this build.
  static std::string iossimPath();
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

  // test_support::waitUntil, with its patience.
  static bool waitUntil(const std::function<bool()>& condition,
                        std::source_location where = std::source_location::current()) {
    return test_support::waitUntil(condition, kWaitPatience, where);
  }

  const std::string& home() const { return state_.folder(); }
  const std::string& work() const { return work_.path(); }
  // What iossim keeps in home(): the socket, the boot record, the default logs and container.
  const StateFolderPaths& state() const { return state_; }

 private:
  ScratchFolder work_{"iossim-e2e"};   // scratch space of the test
  StateFolderPaths state_;             // IOSSIM_HOME, inside work_ (iossim makes it)
  mutable std::atomic<int> shots_{0};  // names screenshots, taken from several threads at once
};

// A live process, not a zombie (an unreaped exited process runs nothing).
bool processAlive(int pid);

}  // namespace test_support
