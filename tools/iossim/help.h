// What `iossim help [COMMAND]`, `--help` and usage errors print, from the command table.
#pragma once

#include <string>
#include <string_view>

#include "command_table.h"

namespace iossim {

// `program` is the name iossim was run by: "iossim", or "simctl" through the xcrun entry.
std::string overviewHelp(std::string_view program);
std::string commandHelp(std::string_view program, const CommandHelp& help);
// `help window`: what the device's window shows and the keys it takes (boot, run and launch
// point to it).
std::string windowHelp();
// "usage: PROGRAM ..." for one command, or the general one for an empty name.
std::string usageLine(std::string_view program, std::string_view name);

}  // namespace iossim
