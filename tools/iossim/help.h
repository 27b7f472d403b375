// What `iossim help [COMMAND]`, `--help` and usage errors print.
#pragma once

#include <string>
#include <string_view>

namespace iossim {

struct CommandHelp {
  std::string_view name;
  std::string_view usage;    // the usage line, after "iossim "
  std::string_view summary;  // one line for the overview
  std::string_view details;  // the rest of `iossim help COMMAND`
};

// Nothing for an unknown command.
const CommandHelp* findCommandHelp(std::string_view name);
std::string overviewHelp();
std::string commandHelp(const CommandHelp& help);
// "usage: iossim ..." for one command, or the general one for an empty name.
std::string usageLine(std::string_view name);

}  // namespace iossim
