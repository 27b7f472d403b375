// iossim's commands: each one's help and the routine that runs it, in one table. The overview,
// `iossim help COMMAND` and the dispatch all read this table, so a command is added in one
// place, and an entry cannot be made without its handler.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"

namespace iossim {

// The summary of each of simctl's commands that this device cannot honour; the overview lists
// them together.
inline constexpr std::string_view kUnsupported = "not supported on this simulated device";

struct CommandHelp {
  std::string_view name;
  std::string_view usage;    // the usage line, after "iossim "
  std::string_view summary;  // one line for the overview
  std::string_view details;  // the rest of `iossim help COMMAND`
};

// Runs a command on the words after its name; returns the exit status. Throws UsageError /
// Failure, which main maps to 2 / 1.
using CommandHandler = int (*)(const std::vector<std::string>& args);

class CommandEntry {
 public:
  // Help and handler come together: an entry without its handler does not compile.
  constexpr CommandEntry(CommandHelp help, CommandHandler run, CommandOptions options = {})
      : help_(help), run_(run), options_(options) {}
  // One of simctl's commands that this device cannot honour: refused whatever it is given
  // ("NAME is not supported on this simulated device", exit 1); its usage is "NAME ...".
  static constexpr CommandEntry refusal(std::string_view name) {
    return CommandEntry({name, "", kUnsupported, ""}, nullptr, {"", false, true});
  }
  const CommandHelp& help() const { return help_; }
  const CommandOptions& options() const { return options_; }
  bool refused() const { return run_ == nullptr; }
  int run(const std::vector<std::string>& args) const;

 private:
  CommandHelp help_;
  CommandHandler run_;
  CommandOptions options_;
};

// In the order the overview lists them.
std::span<const CommandEntry> commandTable();
// Nothing for an unknown command.
const CommandEntry* findCommand(std::string_view name);

}  // namespace iossim
