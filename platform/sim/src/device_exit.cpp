#include "device_exit.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace sim {

namespace {

// One write, past stdio and its locks: another thread may hold stderr's.
void writeLastLine(std::string_view message) {
  if (message.empty()) return;
  std::string line(kLinePrefix);
  line.append(message);
  line += '\n';
  (void)!write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace

void endProcess(int status, std::string_view message) {
  std::fflush(stdout);
  std::fflush(stderr);
  writeLastLine(message);
  std::_Exit(status);
}

void killProcess(std::string_view message) {
  writeLastLine(message);
  kill(getpid(), SIGKILL);
  std::_Exit(137);  // not reached
}

}  // namespace sim
