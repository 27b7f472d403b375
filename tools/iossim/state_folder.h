// The folder that holds one booted device: its control socket, its boot record, its console logs
// and (unless the boot named one) its app container. Private to the user, because whoever can
// reach the socket drives the device.
#pragma once

#include <string>

namespace iossim {

class StateFolder {
 public:
  // $IOSSIM_HOME, else $XDG_RUNTIME_DIR/iossim, else /tmp/iossim-<uid>. Creates it 0700 if
  // missing; throws Failure if it is not a directory of ours that only we can reach.
  static StateFolder locate();

  const std::string& path() const { return path_; }
  std::string socketPath() const { return path_ + "/device.sock"; }
  std::string recordPath() const { return path_ + "/device.json"; }
  std::string defaultContainer() const { return path_ + "/container"; }
  std::string defaultStdout() const { return path_ + "/stdout.log"; }
  std::string defaultStderr() const { return path_ + "/stderr.log"; }

 private:
  explicit StateFolder(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

// Holds an exclusive lock on the folder for the commands that change what is booted (boot,
// launch of a stopped app, shutdown), so two of them never interleave.
class StateLock {
 public:
  explicit StateLock(const StateFolder& folder);
  ~StateLock();
  StateLock(const StateLock&) = delete;
  StateLock& operator=(const StateLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace iossim
