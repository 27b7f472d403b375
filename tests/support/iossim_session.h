// A private device for one test: its own IOSSIM_HOME, the real iossim binary run as a user
// would run it, and readers for what a test looks at (status, screenshots, the probe's console).
// The device is booted through iossim, or, for what only the device process shows (its own
// reading of its environment, how it ends), the probe is started directly with the device's
// environment, its socket and logs where iossim would put them. Either way any bytes can be sent
// to its control socket. On destruction it shuts down whatever is still booted (kills a probe it
// started) and checks that no app process is left and that the app's stderr holds no sanitizer
// report, then removes the test's scratch folder. Failures are GoogleTest failures of the
// running test.
//
// Part of test_support_iossim, for the end-to-end suites and the device process's own tests: it
// runs the iossim and probe of this build.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <source_location>
#include <string>
#include <vector>

#include "control_request.h"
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

  // Starts the probe as iossim would, without iossim: the test's environment with `env` over
  // it (IOSSIM_SOCKET and IOSSIM_CONTAINER at the state folder's socket and container unless
  // `env` says otherwise), stdout and stderr to the state folder's logs. With `withSocket`, waits
  // until the device serves its socket (a device that ends first fails the test); otherwise
  // IOSSIM_SOCKET is left out, for starts that must fail before serving.
  void startProbe(const std::vector<std::string>& env = {}, bool withSocket = true);
  // Only a guard against a hung device (a 64 MiB screenshot, a start under a sanitizer); nothing
  // here measures speed.
  static constexpr std::chrono::seconds kDevicePatience{30};

  // The started probe's wait status once it has ended (fails the test after kDevicePatience).
  int waitForExit();
  // The most memory the started probe ever had resident, in KiB, once waitForExit() saw it end.
  long peakRssKb() const { return peakRssKb_; }

  // Sends `raw` as it is to the device's control socket (then shuts the sending side when
  // `shut`) and reads the reply until the device closes the connection; a failed exchange fails
  // the test.
  sim::RawReply send(const std::string& raw, bool shut = false) const {
    return rawControlRequest(state_.socket(), raw, shut, kDevicePatience);
  }
  sim::RawReply request(const std::string& line) const { return send(line + "\n"); }

  // The device's status: from iossim, or from the socket for a probe started directly.
  nlohmann::json status() const;
  // Polls the status until `done` holds; fails the test, at `where`, if its time runs out.
  nlohmann::json waitForStatus(const std::function<bool(const nlohmann::json&)>& done,
                               std::source_location where = std::source_location::current()) const;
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
  pid_t started_ = -1;                 // a probe started directly, until it is reaped
  long peakRssKb_ = 0;
};

// A connection to the control socket at `path` (replies time out after 30 s), or -1.
int connectTo(const std::string& path);

// How many times `needle` occurs in `haystack`.
int count(const std::string& haystack, const std::string& needle);

// A live process, not a zombie (an unreaped exited process runs nothing).
bool processAlive(int pid);

}  // namespace test_support
