#include "dispatch.h"

#include <cstdio>

#include "arguments.h"
#include "command_table.h"
#include "device_set.h"
#include "errors.h"
#include "help.h"
#include "suggestions.h"

namespace iossim {

namespace {

int help(std::string_view program, const std::vector<std::string>& args) {
  if (args.empty()) {
    std::fputs(overviewHelp(program).c_str(), stdout);
    return 0;
  }
  expectArgs("help", args, 1);
  if (args[0] == "window") {
    std::fputs(windowHelp().c_str(), stdout);
    return 0;
  }
  const CommandEntry* c = findCommand(args[0]);
  if (!c) throw UsageError("", "no command is named \"" + args[0] + "\"");
  std::fputs(commandHelp(program, c->help()).c_str(), stdout);
  return 0;
}

bool asksForHelp(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

}  // namespace

int runCommand(std::string_view program, const std::vector<std::string>& given) {
  std::vector<std::string> argv = given;
  // `--set PATH` before the subcommand, as simctl's: the device set every command works in.
  if (!argv.empty() && (argv[0] == "--set" || argv[0].rfind("--set=", 0) == 0)) {
    const bool joined = argv[0] != "--set";
    if (!joined && argv.size() < 2) throw UsageError("", "--set needs a PATH");
    const std::string path = joined ? argv[0].substr(6) : argv[1];
    if (path.empty()) throw UsageError("", "--set needs a PATH");
    DeviceSet::setChosenPath(path);
    argv.erase(argv.begin(), argv.begin() + (joined ? 1 : 2));
  }
  if (argv.empty()) throw UsageError("", "no command given");
  const std::string& command = argv[0];
  std::vector<std::string> args(argv.begin() + 1, argv.end());
  if (command == "help" || command == "--help" || command == "-h") return help(program, args);
  const CommandEntry* known = findCommand(command);
  if (!known) {
    std::vector<std::string> names = {"help"};
    for (const CommandEntry& c : commandTable()) names.emplace_back(c.help().name);
    throw UsageError("", "unknown command \"" + command + "\"" + didYouMean(command, names));
  }
  if (asksForHelp(args)) {
    std::fputs(commandHelp(program, known->help()).c_str(), stdout);
    return 0;
  }
  checkOptions(command, known->options(), args);
  return known->run(args);
}

}  // namespace iossim
