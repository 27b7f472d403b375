// What `iossim help [COMMAND]`, `--help` and usage errors print, from the command table.
#pragma once

#include <string>
#include <string_view>

#include "command_table.h"

namespace iossim {

std::string overviewHelp();
std::string commandHelp(const CommandHelp& help);
// "usage: iossim ..." for one command, or the general one for an empty name.
std::string usageLine(std::string_view name);

}  // namespace iossim
