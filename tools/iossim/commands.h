// The handlers of iossim's commands, each given the words after its command's name; the command
// table (command_table.cpp) names them.
#pragma once

#include <string>
#include <vector>

#include "arguments.h"

namespace iossim {

namespace commands {
// The device set's (set_commands.cpp).
int list(const std::vector<std::string>& args);
int create(const std::vector<std::string>& args);
int remove(const std::vector<std::string>& args);  // delete
int erase(const std::vector<std::string>& args);
int rename(const std::vector<std::string>& args);
int clone(const std::vector<std::string>& args);

// A device's life and its app's (commands.cpp). launch's and spawn's options come before the
// words that are not theirs (the app's, the program's).
inline constexpr CommandOptions kLaunchOptions{
    "--console --console-pty --stdout= --stderr= --terminate-running-process -w "
    "--wait-for-debugger --arch=",
    true};
inline constexpr CommandOptions kSpawnOptions{"-s --standalone -w --wait-for-debugger -a= --arch=",
                                              true};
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
