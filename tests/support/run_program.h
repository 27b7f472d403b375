// A program run as a test's child, to its end: how it ended and everything it wrote on stdout
// and stderr, each apart. What every test that runs a command goes through.
//
// The child gets an empty stdin (a pipe whose writing end is already closed, so it reads end of
// file at once), and its stdout and stderr go to files in a scratch folder of the run's own,
// read back when it has ended and removed before runProgram returns. Its environment is the
// test's own with the given entries set over it. What runProgram opens for one child reaches no
// other child that runs at the same time.
//
// A child that has not ended within `timeout` is killed (SIGKILL) and reaped, so a hung program
// never hangs the test; that is a GoogleTest failure of the running test, as is a run that cannot
// be started at all (no scratch folder, no fork); it never throws. Safe to use from several
// threads at once.
//
// In the test_support library.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace test_support {

struct Result {
  // The program's exit status; 128 + the signal's number when a signal ended it; -1 when it
  // did not run or was killed at the timeout.
  int exitCode = -1;
  std::string out;  // all of its stdout
  std::string err;  // all of its stderr, then a line saying so when it was killed at the timeout
};

// Runs `argv`: argv[0] is the program's path (no PATH search), the rest its arguments. Each of
// `env`'s NAME=value entries replaces NAME in the test's environment, or adds it; a later entry
// for the same NAME wins. An entry that is not NAME=value is a failure, and nothing is run. A
// program that cannot be executed (not there, not executable) ends with 127 and says
// "cannot run PATH" on stderr.
Result runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  std::chrono::seconds timeout);

}  // namespace test_support
