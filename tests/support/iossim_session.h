// A private device set for one test (its own IOSSIM_HOME, made by iossim with its default
// devices), the real iossim binary run as a user would run it, and readers for what a test
// looks at (status, screenshots, the probe's console). A device is booted, the app bundle
// installed and launched through iossim (bootProbe, bootApp), as a client of simctl would; or,
// for what only the device process shows (its own reading of its environment, how it ends),
// the probe is started directly with the device's environment, its socket and logs where iossim
// would put them. Either way any bytes can be sent to its control socket. On destruction it
// shuts down every booted device of the set (kills a probe it started) and checks that no app
// process is left and that no app's stderr holds a sanitizer report, then removes the test's
// scratch folder. Failures are GoogleTest failures of the running test.
//
// Part of test_support_iossim, for the end-to-end suites and the device process's own tests: it
// runs the iossim and probe of this build.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <source_location>
#include <string>
#include <vector>

#include "control_request.h"
#include "file_contents.h"
#include "png_image.h"
#include "run_program.h"
#include "scratch_folder.h"
#include "device_paths.h"
#include "wait_until.h"

namespace test_support {

class IossimSession {
 public:
  IossimSession();
  ~IossimSession();
  IossimSession(const IossimSession&) = delete;
  IossimSession& operator=(const IossimSession&) = delete;

  // The iossim of this build, and the probe app: its bundle, its executable, its identifier.
  static std::string iossimPath();
  static std::string probeBundle();
  static std::string probePath();
  static constexpr const char* kProbeId = "org.sprig.probe";
  // iossim's whole stderr when a command names `booted` and none is.
  static constexpr const char* kNoneBooted =
      "iossim: No devices are booted. `iossim boot DEVICE` boots one; `iossim list devices` "
      "lists them.\n";

  // Runs iossim with `args`; `env` adds NAME=value entries to the test's own environment.
  Result iossim(const std::vector<std::string>& args,
                const std::vector<std::string>& env = {}) const;

  // The UDID of a Shutdown device of the set for `type`: the set's own device of a built-in
  // type (named as the type), or, for a path, one made from that device-type file (named as
  // the type in it).
  std::string deviceFor(const std::string& type = "iPhone 14") const;
  // On a device (options --device NAME or --device-file FILE; default iPhone 14): boot with the
  // boot options given (--appearance, --orientation, --window, --zoom), install `bundle`,
  // call `prepare` with the app's data container, then launch `bundleId` with the launch
  // options given (--stdout FILE, --stderr FILE) and `env` added to iossim's environment.
  // Fails the test (fatally) if a step fails. The session's device and app from then on.
  void bootApp(const std::string& bundle, const std::string& bundleId,
               const std::vector<std::string>& options = {},
               const std::vector<std::string>& env = {},
               const std::function<void(const std::string& container)>& prepare = {}) const;
  // bootApp up to the launch: the device booted, the bundle installed, nothing launched.
  void installApp(const std::string& bundle, const std::string& bundleId,
                  const std::vector<std::string>& options = {},
                  const std::vector<std::string>& env = {}) const;
  void installProbe(const std::vector<std::string>& options = {}) const {
    installApp(probeBundle(), kProbeId, options);
  }
  // bootApp of the probe.
  void bootProbe(const std::vector<std::string>& options = {},
                 const std::vector<std::string>& env = {}) const {
    bootApp(probeBundle(), kProbeId, options, env);
  }
  // The session's device (after bootApp), empty before.
  const std::string& udid() const { return udid_; }

  // Starts the probe as iossim would, without iossim, its files in a device folder of its own
  // (state()): the test's environment with `env` over it (IOSSIM_SOCKET and IOSSIM_CONTAINER
  // at that folder's socket and container unless `env` says otherwise), stdout and stderr to
  // its logs. With `withSocket`, waits until the device serves its socket (a device that ends
  // first fails the test); otherwise IOSSIM_SOCKET is left out, for starts that must fail
  // before serving. With `handOver`, the socket is bound and set listening here and handed to
  // the probe as iossim does (IOSSIM_SOCKET_FD).
  void startProbe(const std::vector<std::string>& env = {}, bool withSocket = true,
                  bool handOver = false);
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

  // The device set (IOSSIM_HOME), inside work() (iossim makes it).
  const std::string& home() const { return home_; }
  const std::string& work() const { return work_.path(); }
  // What iossim keeps of the session's device and app: its socket, records, logs, container.
  const DevicePaths& state() const { return state_; }

 private:
  ScratchFolder work_{"iossim-e2e"};  // scratch space of the test
  std::string home_;
  mutable std::string udid_;
  mutable DevicePaths state_;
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

// A table of cases that share one booted probe, booted once for the suite (a boot costs more
// than most cases): `class Cases : public SharedProbeTest<Case> {};`, then session() in each.
template <typename Case>
class SharedProbeTest : public testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    session_ = std::make_unique<IossimSession>();
    session_->bootProbe();
  }
  static void TearDownTestSuite() { session_.reset(); }
  static IossimSession& session() { return *session_; }

 private:
  static inline std::unique_ptr<IossimSession> session_;
};

}  // namespace test_support
