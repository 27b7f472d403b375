// The two ways a command fails, mapped to exit codes in main: a Failure is something that went
// wrong while doing the job (exit 1), a UsageError is a command line that names no job (exit 2).
// Either message is made safe for a terminal as it is made (terminal_text.h): whatever the
// device, an app or a file put into it is shown escaped and cut, and a NUL in it cannot end it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "terminal_text.h"

namespace iossim {

struct Failure : std::runtime_error {
  explicit Failure(std::string_view message)
      : std::runtime_error(terminalText(message, kLineLimit)) {}
};

struct UsageError : std::runtime_error {
  // `command` picks the usage line printed with the message; empty for the general one.
  UsageError(std::string command, std::string_view message)
      : std::runtime_error(terminalText(message, kLineLimit)), command(std::move(command)) {}
  std::string command;
};

}  // namespace iossim
