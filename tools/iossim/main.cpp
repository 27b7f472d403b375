// iossim: the command-line client of the simulated iOS device.
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dispatch.h"
#include "errors.h"
#include "help.h"
#include "terminal_text.h"

namespace {

// Errors are one line, whatever the device, an app or a library put into them, and show what
// they quote rather than hand it to the terminal. A Failure is made so already; a library's
// exception is made so here.
std::string errorLine(const std::exception& e) {
  return iossim::terminalText(e.what(), iossim::kLineLimit);
}

void ignore(int) {}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Run as simctl (the xcrun entry does), it says so in its help.
  const std::string_view program = argc > 0 && std::filesystem::path(argv[0]).filename() == "simctl"
                                       ? "simctl"
                                       : "iossim";
  // A reader that goes away (a closed pipe or FIFO) is a write error to report, not a death.
  std::signal(SIGPIPE, SIG_IGN);
  // Likewise a file that would grow beyond `ulimit -f`: the write fails with EFBIG, and the
  // command reports it, naming the file. Caught rather than ignored, so that an app started
  // from here gets the default back at its exec.
  struct sigaction tooLarge {};
  tooLarge.sa_handler = ignore;
  sigemptyset(&tooLarge.sa_mask);
  tooLarge.sa_flags = SA_RESTART;
  sigaction(SIGXFSZ, &tooLarge, nullptr);
  try {
    return iossim::runCommand(program, args);
  } catch (const iossim::UsageError& e) {
    std::fprintf(stderr, "iossim: %s\n%s\n", errorLine(e).c_str(),
                 iossim::usageLine(program, e.command).c_str());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "iossim: %s\n", errorLine(e).c_str());
    return 1;
  }
}
