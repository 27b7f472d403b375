// A simulated device in a child process: the test's own probe app run through applicationMain
// with the device's environment, its console captured, driven through its control socket.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <source_location>
#include <string>
#include <thread>

#include "scratch_folder.h"
#include "sim/control_client.h"

namespace sim::test {

using Reply = RawReply;

class DeviceProcess {
 public:
  using Env = std::map<std::string, std::string>;
  // `withSocket` false: no IOSSIM_SOCKET, for starts that must fail before serving.
  explicit DeviceProcess(Env env = {}, bool withSocket = true);
  ~DeviceProcess();

  // Sends `raw` as it is (then shuts the sending side when `shut`) and reads the reply until
  // the device closes the connection; a failed exchange fails the test.
  Reply send(const std::string& raw, bool shut = false) const;
  Reply request(const std::string& line) const { return send(line + "\n"); }
  nlohmann::json status() const;
  // Polls the status until `done` holds; fails the test, at `where`, if the device ends first or
  // its time runs out.
  nlohmann::json waitForStatus(const std::function<bool(const nlohmann::json&)>& done,
                               std::source_location where = std::source_location::current()) const;

  // The child's wait status once it has ended; the console is complete from then on.
  int waitForExit();
  // The most memory the child ever had resident, in KiB, once waitForExit() has seen it end.
  long peakRssKb() const { return peakRssKb_; }
  // Everything the app and the device wrote to stdout and stderr so far.
  std::string console() const;
  const std::string& socketPath() const { return socket_; }
  const std::string& container() const { return container_; }

 private:
  void waitForSocket();
  // Appends what the pipe holds now; false once it is closed. Called with consoleMutex_ held.
  bool drainConsole() const;
  test_support::ScratchFolder folder_{"sim-device-test"};  // the socket and the container
  std::string socket_, container_;
  pid_t pid_ = -1;
  bool exited_ = false;
  int exitStatus_ = 0;
  long peakRssKb_ = 0;
  int consoleFd_ = -1;
  std::thread consoleReader_;
  mutable std::mutex consoleMutex_;
  mutable std::string console_;
};

// A connection to the control socket at `path` (replies time out after 30 s), or -1.
int connectTo(const std::string& path);

// How many times `needle` occurs in `haystack`.
int count(const std::string& haystack, const std::string& needle);

}  // namespace sim::test
