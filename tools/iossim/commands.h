// iossim's commands: reads the command line, runs one command, returns its exit status.
#pragma once

#include <string>
#include <vector>

namespace iossim {

// `args` without the program name. Throws UsageError / Failure; main maps them to 2 / 1.
int runCommand(const std::vector<std::string>& args);

}  // namespace iossim
