// iossim's command line: help, usage errors (exit 2), failures (exit 1) with simctl's texts where
// its clients match them, each a clear line on stderr, and the set folder's safety checks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "iossim_session.h"

namespace device_test {
namespace {

using test_support::IossimSession;
using test_support::Result;
using Args = std::vector<std::string>;

size_t lineCount(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

// Bad command lines are usage errors whether or not a device is booted: the message, then the
// usage line.
const Args kUsageErrors[] = {
    {},
    {"frobnicate"},
    {"touch", "1"},
    {"touch", "x", "2"},
    {"touch", "1", "inf"},
    {"touch", "1", "2", "--hold"},
    {"touch", "1", "2", "--hold", "-5"},
    {"touch", "1", "2", "--hold", "soon"},
    {"drag", "1", "2", "3"},
    {"drag", "1", "2", "3", "4e"},
    {"multitouch"},
    {"multitouch", "0"},
    {"multitouch", "two"},
    {"multitouch", "99999999999999999999"},
    {"rotate"},
    {"rotate", "sideways"},
    {"rotate", "portrait", "now"},
    {"ui"},
    {"ui", "contrast"},
    {"ui", "appearance", "purple"},
    {"io"},
    {"io", "screenshot"},
    {"io", "screenshot", "--system-bars"},
    {"io", "screenshot", "--system-bars=yes", "f.png"},
    {"io", "screenshot", "--system-bars", "f.png", "g.png"},
    {"io", "record", "f.mov"},
    {"status", "--json"},
    {"boot"},
    {"boot", "--appearance", "blue", "booted"},
    {"boot", "booted", "--orientation", "upside-down"},
    {"boot", "booted", "--zoom", "0.5"},
    {"boot", "--frobnicate", "booted"},
    {"boot", "--window=yes", "booted"},
    {"boot", "one", "two"},
    {"bootstatus"},
    {"bootstatus", "--frobnicate"},
    {"shutdown"},
    {"shutdown", "one", "two"},
    {"launch"},
    {"launch", "booted"},
    {"launch", "--frobnicate", "booted", "org.sprig.probe"},
    {"launch", "--console", "--stdout=out.txt", "booted", "org.sprig.probe"},
    {"launch", "--stdout=", "booted", "org.sprig.probe"},
    {"terminate", "booted"},
    {"terminate", "booted", "a", "b"},
    {"getenv", "booted"},
    {"spawn", "booted"},
    {"spawn", "--frobnicate", "booted", "ls"},
    {"list", "devices", "iPhone", "iPad"},
    {"run", "--screenshot", "f.png", "a.app", "b.app"},
    {"run", "--screenshot="},
    {"help", "frobnicate"},
};

TEST(CommandLine, BadUsageExitsTwoWithTheUsageLine) {
  IossimSession idle;
  IossimSession booted;
  booted.bootProbe();
  for (const IossimSession* s : {&idle, &booted}) {
    for (const Args& args : kUsageErrors) {
      std::string shown;
      for (const std::string& a : args) shown += a + " ";
      SCOPED_TRACE((s == &idle ? "idle: " : "booted: ") + shown);
      Result r = s->iossim(args);
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(lineCount(r.err), 2u) << r.err;
      EXPECT_EQ(r.err.rfind("iossim: ", 0), 0u) << r.err;
      EXPECT_NE(r.err.find("\nusage: iossim "), std::string::npos) << r.err;
    }
  }
  // None of it disturbed the booted device.
  EXPECT_EQ(booted.status()["state"], "active");
}

// iossim run in `folder`, where the files a command line names relatively land.
Result iossimIn(const IossimSession& s, const std::string& folder, const Args& args) {
  Args argv = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", folder, IossimSession::iossimPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return test_support::runProgram(argv, {"IOSSIM_HOME=" + s.home()}, std::chrono::seconds(90));
}

// A word that looks like an option and is not one the command takes is refused before anything
// is done, naming the word (not the one after it) and the closest option the command has.
TEST(CommandLine, AWordThatIsNoOptionIsRefusedBeforeAnythingIsDone) {
  IossimSession s;
  s.bootProbe();
  const std::string folder = s.work() + "/here";
  std::filesystem::create_directory(folder);
  const std::pair<Args, std::string> cases[] = {
      {{"io", "screenshot", "--sytem-bars"},
       "unknown option \"--sytem-bars\"; did you mean \"--system-bars\"?"},
      {{"io", "screenshot", "--system-bar", "x.png"},
       "unknown option \"--system-bar\"; did you mean \"--system-bars\"?"},
      {{"io", "booted", "screenshot", "x.png", "-o"}, "unknown option \"-o\""},
      {{"rotate", "--nowait", "landscape-left"},
       "unknown option \"--nowait\"; did you mean \"--no-wait\"?"},
      {{"ui", "appearance", "dark", "--no-wiat"},
       "unknown option \"--no-wiat\"; did you mean \"--no-wait\"?"},
      {{"boot", "--windw", "iPhone SE (3rd generation)"},
       "unknown option \"--windw\"; did you mean \"--window\"?"},
      {{"launch", "--consle", "booted", "org.sprig.probe"},
       "unknown option \"--consle\"; did you mean \"--console\"?"},
      {{"run", "--screenshoot", "x.png"},
       "unknown option \"--screenshoot\"; did you mean \"--screenshot\"?"},
      {{"touch", "10", "20", "--hld", "5"}, "unknown option \"--hld\"; did you mean \"--hold\"?"},
      {{"terminate", "--force", "booted", "org.sprig.probe"}, "unknown option \"--force\""},
      {{"list", "--jsn"}, "unknown option \"--jsn\"; did you mean \"--json\"?"},
      {{"shutdown", "-a"}, "unknown option \"-a\""},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    Result r = iossimIn(s, folder, args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(lineCount(r.err), 2u) << r.err;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "iossim: " + message);
    EXPECT_NE(r.err.find("\nusage: iossim " + args[0]), std::string::npos) << r.err;
  }
  // Nothing was done: no file written, the app and the other device as they were.
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  const nlohmann::json st = s.status();
  EXPECT_EQ(st["state"], "active");
  EXPECT_EQ(st["orientation"], "portrait");
  EXPECT_EQ(st["appearance"], "light");
  EXPECT_EQ(s.iossim({"status", "iPhone SE (3rd generation)"}).exitCode, 1);

  // Not options: what follows `--`, `-` (standard output), a negative number, an app's own
  // arguments after its bundle id.
  Result r = iossimIn(s, folder, {"io", "screenshot", "--", "-odd.png"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(test_support::readPng(folder + "/-odd.png").width, 1170);
  r = iossimIn(s, folder, {"io", "screenshot", "-"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, 4), "\x89PNG");
  r = s.iossim({"touch", "10", "-5"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("outside"), std::string::npos) << r.err;
  r = s.iossim({"launch", "--terminate-running-process", s.udid(), IossimSession::kProbeId,
                "-AppleLanguages", "--anything"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(CommandLine, CommandsNeedABootedDevice) {
  IossimSession s;
  // Without a DEVICE, a command means the booted one.
  const Args commands[] = {
      {"status"},
      {"home"},
      {"resign"},
      {"activate"},
      {"ui", "appearance"},
      {"ui", "appearance", "dark"},
      {"rotate", "portrait"},
      {"touch", "1", "2"},
      {"drag", "1", "2", "3", "4"},
      {"multitouch", "2"},
      {"io", "screenshot", "f.png"},
      {"io", "booted", "screenshot", "f.png"},
      {"io", "screenshot", "--system-bars", "f.png"},
      {"home", "booted"},
      {"launch", "booted", "org.sprig.probe"},
      {"shutdown", "booted"},
  };
  for (const Args& args : commands) {
    SCOPED_TRACE(args[0]);
    Result r = s.iossim(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, IossimSession::kNoneBooted);
    EXPECT_EQ(r.out, "");
  }
  // A device named that is not booted: simctl's words, which its clients match.
  const std::string udid = s.deviceFor("iPhone SE (3rd generation)");
  const std::string udidTypo = udid.substr(0, 35) + (udid[35] == '0' ? '1' : '0');
  const std::string shut = "Unable to lookup in current state: Shutdown";
  const std::pair<Args, std::string> named[] = {
      {{"status", "iPhone 14"}, shut},
      {{"home", "iPhone 14"}, shut},
      {{"ui", "iPhone 14", "appearance"}, shut},
      {{"rotate", "iPhone 14", "portrait"}, shut},
      {{"io", "iPhone 14", "screenshot", "f.png"}, shut},
      {{"touch", "iPhone 14", "1", "2"}, shut},
      {{"launch", "iPhone 14", "org.sprig.probe"}, shut},
      {{"terminate", "iPhone 14", "org.sprig.probe"}, shut},
      {{"getenv", "iPhone 14", "HOME"}, shut},
      {{"spawn", "iPhone 14", "true"}, shut},
      {{"shutdown", "iPhone 14"}, "Unable to shutdown device in current state: Shutdown"},
      {{"boot", "Nokia 3310"}, "Invalid device: Nokia 3310"},
      {{"launch", "Nokia 3310", "org.sprig.probe"}, "Invalid device: Nokia 3310"},
      {{"status", "Nokia 3310"}, "Invalid device: Nokia 3310"},
      // A device's name or UDID mistyped gets the closest one, after simctl's words.
      {{"status", "iPhone 41"}, "Invalid device: iPhone 41; did you mean \"iPhone 14\"?"},
      {{"boot", udidTypo}, "Invalid device: " + udidTypo + "; did you mean \"" + udid + "\"?"},
      {{"home", "now"}, "Invalid device: now"},
      // More words than the command takes: the first is the DEVICE.
      {{"touch", "1", "2", "3"}, "Invalid device: 1"},
  };
  for (const auto& [args, message] : named) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    Result r = s.iossim(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "iossim: " + message + "\n");
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists(s.work() + "/f.png"));
}

TEST(CommandLine, RefusesWhatTheBootedDeviceCannotDo) {
  IossimSession s;
  s.bootProbe();
  struct Case {
    Args args;
    std::string inMessage;
  };
  const Case cases[] = {
      // Another device, not booted, where DEVICE goes.
      {{"home", "iPhone SE (3rd generation)"}, "Unable to lookup in current state: Shutdown"},
      {{"io", "iPad (9th generation)", "screenshot", "f.png"}, "current state: Shutdown"},
      // A second boot of the booted device.
      {{"boot", s.udid()}, "Unable to boot device in current state: Booted"},
      // The device's own refusal, passed on as it gave it.
      {{"multitouch", "500"}, "N must be"},
      {{"touch", "5000", "-5"}, "outside"},
      {{"io", "screenshot", "/nonexistent-folder/f.png"}, "/nonexistent-folder/f.png"},
      {{"io", "--system-bars", "screenshot", "/nonexistent-folder/f.png"},
       "/nonexistent-folder/f.png"},
      // What this device cannot do at all.
      {{"io", "booted", "recordVideo", "f.mov"}, "io recordVideo is not supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    Result r = s.iossim(c.args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(lineCount(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find(c.inMessage), std::string::npos) << r.err;
  }
  EXPECT_EQ(s.status()["state"], "active");
}

TEST(CommandLine, HelpExplainsEveryCommand) {
  IossimSession s;
  Result overview = s.iossim({"help"});
  ASSERT_EQ(overview.exitCode, 0);
  EXPECT_EQ(s.iossim({"--help"}).out, overview.out);
  const char* commands[] = {
      "boot",   "bootstatus", "getenv", "io",       "launch", "shutdown", "spawn",
      "terminate", "ui",      "run",    "status",   "rotate", "home",     "resign",
      "activate", "touch",    "drag",   "multitouch", "list", "create",   "delete",
      "erase",  "install",    "get_app_container"};
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    EXPECT_NE(overview.out.find(std::string("  ") + command + " "), std::string::npos);
    Result help = s.iossim({"help", command});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind(std::string("usage: iossim ") + command, 0), 0u) << help.out;
    // --help after a command is the same, and never runs it.
    EXPECT_EQ(s.iossim({command, "--help"}).out, help.out);
  }
  // simctl's commands the device refuses are named together, and each still has its help.
  const auto refused = overview.out.find("Of simctl's commands, not supported here:");
  ASSERT_NE(refused, std::string::npos) << overview.out;
  for (const char* command : {"keychain", "push", "openurl"}) {
    SCOPED_TRACE(command);
    EXPECT_NE(overview.out.find(command, refused), std::string::npos);
    EXPECT_EQ(s.iossim({"help", command}).exitCode, 0);
  }
  // The window is explained once, by `help window`, and the commands that make one point there.
  Result window = s.iossim({"help", "window"});
  EXPECT_EQ(window.exitCode, 0);
  EXPECT_NE(window.out.find("Ctrl+Shift+A"), std::string::npos) << window.out;
  for (const char* command : {"boot", "launch", "run"}) {
    SCOPED_TRACE(command);
    const std::string help = s.iossim({"help", command}).out;
    EXPECT_EQ(help.find("Ctrl+Shift+A"), std::string::npos) << help;
    EXPECT_NE(help.find("`iossim help window`"), std::string::npos) << help;
  }
  EXPECT_FALSE(std::filesystem::exists(s.home())) << "help touched the device set";
}

TEST(CommandLine, TheSetMustBePrivate) {
  IossimSession s;
  const std::string folder = s.work() + "/shared";
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"writable by others", [&] {
         mkdir(folder.c_str(), 0700);
         chmod(folder.c_str(), 0777);
       }},
      {"a file", [&] { std::ofstream(folder) << "x"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder);
    c.make();
    Result r = s.iossim({"boot", "iPhone 14"}, {"IOSSIM_HOME=" + folder});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(lineCount(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find(folder), std::string::npos) << r.err;
  }
  // A folder that does not exist yet is made, private.
  std::filesystem::remove_all(folder);
  Result r = s.iossim({"status"}, {"IOSSIM_HOME=" + folder});
  EXPECT_EQ(r.exitCode, 1);
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace device_test
