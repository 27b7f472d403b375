// iossim: the command-line client of the simulated iOS device.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "errors.h"
#include "help.h"

namespace {

// Errors are one line, whatever the device or a library put into them.
std::string oneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // A reader that goes away (a closed pipe or FIFO) is a write error to report, not a death.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    return iossim::runCommand(args);
  } catch (const iossim::UsageError& e) {
    std::fprintf(stderr, "iossim: %s\n%s\n", oneLine(e.what()).c_str(),
                 iossim::usageLine(e.command).c_str());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "iossim: %s\n", oneLine(e.what()).c_str());
    return 1;
  }
}
