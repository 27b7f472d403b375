// iossim's dispatch: reads the command line (`--set PATH`, the command's name, `help`, `--help`),
// checks the command's options and runs it through the command table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace iossim {

// `args` without the program name; `program` is the name it was run by ("iossim", or "simctl"
// through the xcrun entry), for the help. Throws UsageError / Failure; main maps them to 2 / 1.
int runCommand(std::string_view program, const std::vector<std::string>& args);

}  // namespace iossim
