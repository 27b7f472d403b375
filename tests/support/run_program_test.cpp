// A program run to its end as the tests run every command: its exit code and both outputs kept
// apart, an empty stdin, the environment with the test's entries over it, and a hung program
// killed at the timeout and reported instead of hanging the test.
#include "run_program.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace test_support {
namespace {

using namespace std::chrono_literals;

// One row of the table the first test runs: `what` names the row in any failure through
// SCOPED_TRACE, `argv` and `env` go to runProgram unchanged, and the last three fields are the
// exact Result expected, compared whole, so one stray byte fails the row.
struct RunCase {
  const char* what;
  std::vector<std::string> argv;
  std::vector<std::string> env;
  int exitCode;
  std::string out;
  std::string err;
};

// Wraps a script as argv for /bin/sh -c; runProgram does no PATH search, so argv[0] has to be a
// full path.
std::vector<std::string> shell(const std::string& script) { return {"/bin/sh", "-c", script}; }

TEST(RunProgram, HandsBackHowTheProgramEndedAndWhatItWrote) {
  const ScratchFolder scratch("run-program-test");
  const std::string missing = scratch / "missing";
  const std::string unrunnable = scratch / "unrunnable";
  std::ofstream(unrunnable) << "#!/bin/sh\necho ran\n";
  // The file has a shebang, but mode 0600 has no execute bit, so exec fails on permission rather
  // than on a missing file, and the 127 result is reached a second way.
  chmod(unrunnable.c_str(), 0600);
  // Null when the test runs without PATH; that row then expects empty output, which is what printf
  // %s prints for an unset variable.
  const char* path = std::getenv("PATH");
  std::string many;
  // 200000 lines of 11 bytes is 2,200,000 bytes, more than a pipe holds, and the same text that
  // yes piped into head prints.
  for (int i = 0; i < 200000; ++i) many += "0123456789\n";

  const RunCase cases[] = {
      {"its exit code and both outputs, apart",
       shell("printf 'to out'; printf 'to err' >&2; exit 3"),
       {},
       3,
       "to out",
       "to err"},
      {"ended by a signal", shell("echo before; kill -TERM $$"), {}, 128 + SIGTERM, "before\n", ""},
      {"an empty stdin, at its end at once", shell("cat; echo after"), {}, 0, "after\n", ""},
      {"more output than a pipe holds", shell("yes 0123456789 | head -n 200000"), {}, 0, many, ""},
      {"the test's environment", shell("printf %s \"$PATH\""), {}, 0, path ? path : "", ""},
      {"an entry added",
       shell("printf %s \"$SPRIG_RUN_PROGRAM\""),
       {"SPRIG_RUN_PROGRAM=a=b"},
       0,
       "a=b",
       ""},
      {"an entry over the test's own", shell("printf %s \"$PATH\""), {"PATH=/x"}, 0, "/x", ""},
      {"the later of two entries",
       shell("printf %s \"$SPRIG_RUN_PROGRAM\""),
       {"SPRIG_RUN_PROGRAM=first", "SPRIG_RUN_PROGRAM=second"},
       0,
       "second",
       ""},
      {"an empty value", shell("printf %s \"${PATH-unset}\""), {"PATH="}, 0, "", ""},
      {"a program that is not there", {missing}, {}, 127, "", "cannot run " + missing + "\n"},
      {"a program that is not executable",
       {unrunnable},
       {},
       127,
       "",
       "cannot run " + unrunnable + "\n"},
  };
  // Every row runs whatever an earlier row did, because the checks are EXPECT and not ASSERT.
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = runProgram(c.argv, c.env, 10s);
    // The child's stderr is shown with a wrong exit code, since for the 127 rows it holds the
    // "cannot run" line.
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(RunProgram, KillsAHungProgramAtTheTimeoutAndFailsTheTest) {
  Result r;
  // The script prints its own pid before exec replaces the shell with sleep, so the pid read below
  // belongs to the process that was killed. EXPECT_NONFATAL_FAILURE expects exactly one nonfatal
  // failure containing the text, and keeps it from failing this test.
  EXPECT_NONFATAL_FAILURE(r = runProgram(shell("echo $$; echo waiting >&2; exec sleep 60"), {}, 1s),
                          "sh did not finish within 1 s");
  EXPECT_EQ(r.exitCode, -1);
  // The timeout line comes after what the child wrote to stderr before it was killed.
  EXPECT_EQ(r.err, "waiting\n(killed after 1 s)\n");
  // Killed and reaped: the process is gone, not left behind or a zombie.
  const int pid = std::atoi(r.out.c_str());
  ASSERT_GT(pid, 0) << r.out;
  // Cleared so that the ESRCH checked below can only come from this kill call.
  errno = 0;
  // Signal 0 sends nothing and only checks the pid; a zombie would still answer, so ESRCH shows
  // the child was reaped as well as killed.
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

TEST(RunProgram, RefusesWhatItCannotRunWithoutRunningIt) {
  const ScratchFolder scratch("run-program-test");
  const std::string mark = scratch / "ran";
  // No '=', an empty name, and an empty entry; each must be refused before anything is started.
  const std::vector<std::vector<std::string>> envs = {{"NOEQUALS"}, {"=value"}, {""}};
  for (const std::vector<std::string>& env : envs) {
    SCOPED_TRACE(env[0]);
    Result r;
    EXPECT_NONFATAL_FAILURE(r = runProgram(shell("touch '" + mark + "'"), env, 10s),
                            "is not NAME=value");
    EXPECT_EQ(r.exitCode, -1);
    // The script would create `mark` if it ran, so its absence shows the program never ran, not
    // only that its result was dropped.
    EXPECT_FALSE(std::filesystem::exists(mark));
  }
  Result r;
  // An empty argv names no program; it is refused the same way, and exitCode stays -1.
  EXPECT_NONFATAL_FAILURE(r = runProgram({}, {}, 10s), "no program given");
  EXPECT_EQ(r.exitCode, -1);
}

TEST(RunProgram, FailsTheTestWithoutThrowingWhenItHasNowhereForTheOutput) {
  const ScratchFolder scratch("run-program-test");
  const std::string missing = scratch / "missing";
  // The value is copied into `old` because setenv below may invalidate the pointer getenv
  // returned.
  const char* saved = std::getenv("TMPDIR");
  const std::string old = saved != nullptr ? saved : "";
  // A TMPDIR inside a folder that does not exist leaves runProgram nowhere to make its scratch
  // folder, so the run fails before the child starts.
  setenv("TMPDIR", missing.c_str(), 1);
  Result r;
  EXPECT_NONFATAL_FAILURE(r = runProgram(shell("exit 0"), {}, 10s), "cannot run /bin/sh");
  // TMPDIR goes back to its earlier value, or is unset again, so later tests in the process make
  // their folders in the usual place.
  if (saved != nullptr) {
    setenv("TMPDIR", old.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_EQ(r.exitCode, -1);
}

}  // namespace
}  // namespace test_support
