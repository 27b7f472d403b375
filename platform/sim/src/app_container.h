// The app's data container and its Documents folder. Given one (IOSSIM_CONTAINER), the device
// only points the app at it: the client lays it out. Given none, a fresh one is made (0700)
// under $TMPDIR, else /tmp, with an empty Documents in it; the device does not remove it.
//
// Made once as the device is configured, before the app runs; a plain value after that.
#pragma once

#include <stdexcept>
#include <string>

namespace sim {

struct AppContainer {
  // Why there is no container: a one-line message, and the status the process ends with (2: a
  // bad setting, 1: the system refused).
  struct Error : std::runtime_error {
    Error(const std::string& message, int status) : std::runtime_error(message), status(status) {}
    int status;
  };

  // `given` empty: a fresh one, under `tmpdir` when that is set and not empty. Throws Error.
  static AppContainer open(const std::string& given, const char* tmpdir);

  std::string path;
  std::string documents;  // path + "/Documents"
};

}  // namespace sim
