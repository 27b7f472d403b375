#include "device_exit.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace sim {

void endProcess(int status, std::string_view message) {
  std::fflush(stdout);
  std::fflush(stderr);
  if (!message.empty()) {
    // One write, past stdio and its locks: another thread may hold stderr's.
    std::string line(kLinePrefix);
    line.append(message);
    line += '\n';
    (void)!write(STDERR_FILENO, line.data(), line.size());
  }
  std::_Exit(status);
}

}  // namespace sim
