// The two ways a command fails, mapped to exit codes in main: a Failure is something that went
// wrong while doing the job (exit 1), a UsageError is a command line that names no job (exit 2).
#pragma once

#include <stdexcept>
#include <string>

namespace iossim {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct UsageError : std::runtime_error {
  // `command` picks the usage line printed with the message; empty for the general one.
  UsageError(std::string command, const std::string& message)
      : std::runtime_error(message), command(std::move(command)) {}
  std::string command;
};

}  // namespace iossim
