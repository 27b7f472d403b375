#include "run_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>

#include "file_contents.h"
#include "scratch_folder.h"

extern char** environ;

namespace test_support {

using namespace std::chrono_literals;

namespace {

bool isEntry(const std::string& entry) {
  const auto equals = entry.find('=');
  return equals != std::string::npos && equals > 0;
}

// The test's environment with each of `entries` (all NAME=value) set over it, in order.
std::vector<std::string> environmentWith(const std::vector<std::string>& entries) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  for (const std::string& entry : entries) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
    env.push_back(entry);
  }
  return env;
}

// What execve takes: pointers into `strings`, then a null.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

Result runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  std::chrono::seconds timeout) {
  Result result;
  if (argv.empty()) {
    ADD_FAILURE() << "runProgram: no program given";
    return result;
  }
  const std::string& program = argv[0];
  for (const std::string& entry : env) {
    if (!isEntry(entry)) {
      ADD_FAILURE() << "runProgram: the environment entry \"" << entry << "\" for " << program
                    << " is not NAME=value";
      return result;
    }
  }

  // A scratch folder that cannot be made is a failure, not an exception: destructors run
  // programs too (a session shuts its device down).
  std::optional<ScratchFolder> scratch;
  try {
    scratch.emplace("program-run");
  } catch (const std::exception& e) {
    ADD_FAILURE() << "cannot run " << program << ": " << e.what();
    return result;
  }
  const std::string outPath = *scratch / "out", errPath = *scratch / "err";
  const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  int in[2] = {-1, -1};
  const bool ready = out >= 0 && err >= 0 && pipe2(in, O_CLOEXEC) == 0;
  const int readyErrno = errno;
  // The child's stdin: a pipe without a writer, at its end from the start.
  if (in[1] >= 0) close(in[1]);

  // Built before fork: the child only makes system calls.
  std::vector<std::string> args = argv, envStrings = environmentWith(env);
  const std::vector<char*> argp = pointersTo(args), envp = pointersTo(envStrings);
  const std::string cannotRun = "cannot run " + program + "\n";

  const pid_t pid = ready ? fork() : -1;
  if (pid == 0) {
    if (dup2(in[0], 0) >= 0 && dup2(out, 1) >= 0 && dup2(err, 2) >= 0)
      execve(argp[0], argp.data(), envp.data());
    [[maybe_unused]] const ssize_t written = write(2, cannotRun.data(), cannotRun.size());
    _exit(127);
  }
  const int forkErrno = ready ? errno : readyErrno;
  for (const int fd : {in[0], out, err})
    if (fd >= 0) close(fd);
  if (pid < 0) {
    ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(forkErrno);
    return result;
  }

  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  bool killed = false;
  for (;;) {
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) break;
    if (ended < 0 && errno != EINTR) {
      ADD_FAILURE() << "cannot wait for " << program << ": " << std::strerror(errno);
      return result;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      killed = true;
      break;
    }
    std::this_thread::sleep_for(2ms);
  }

  result.out = readFile(outPath);
  result.err = readFile(errPath);
  if (killed) {
    const std::string name = std::filesystem::path(program).filename().string();
    ADD_FAILURE() << name << " did not finish within " << timeout.count() << " s";
    if (!result.err.empty() && result.err.back() != '\n') result.err += '\n';
    result.err += "(killed after " + std::to_string(timeout.count()) + " s)\n";
    return result;
  }
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace test_support
