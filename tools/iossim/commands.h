// iossim's commands: reads the command line and runs one command through the command table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace iossim {

// `args` without the program name; `program` is the name it was run by ("iossim", or "simctl"
// through the xcrun entry), for the help. Throws UsageError / Failure; main maps them to 2 / 1.
int runCommand(std::string_view program, const std::vector<std::string>& args);

// The command table's handlers, each given the words after its command's name.
namespace commands {
// The device set's (set_commands.cpp).
int list(const std::vector<std::string>& args);
int create(const std::vector<std::string>& args);
int remove(const std::vector<std::string>& args);  // delete
int erase(const std::vector<std::string>& args);
int rename(const std::vector<std::string>& args);
int clone(const std::vector<std::string>& args);

// A device's life and its app's (commands.cpp).
int boot(const std::vector<std::string>& args);
int bootstatus(const std::vector<std::string>& args);
int shutdown(const std::vector<std::string>& args);
int launch(const std::vector<std::string>& args);
int terminate(const std::vector<std::string>& args);
int getenv(const std::vector<std::string>& args);
int spawn(const std::vector<std::string>& args);
int run(const std::vector<std::string>& args);
// The device commands: forwarded to the running app, or answered at the home screen.
int ui(const std::vector<std::string>& args);
int io(const std::vector<std::string>& args);
int rotate(const std::vector<std::string>& args);
int home(const std::vector<std::string>& args);
int resign(const std::vector<std::string>& args);
int activate(const std::vector<std::string>& args);
int touch(const std::vector<std::string>& args);
int drag(const std::vector<std::string>& args);
int multitouch(const std::vector<std::string>& args);
int status(const std::vector<std::string>& args);
}  // namespace commands

}  // namespace iossim
