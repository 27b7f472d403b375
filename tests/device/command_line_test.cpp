// iossim's command line: help, usage errors (exit 2), failures (exit 1), each a clear line on
// stderr, and the state folder's safety checks.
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
    {"touch", "1", "2", "3"},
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
    {"home", "now"},
    {"status", "--json"},
    {"list", "devices", "iPhone", "iPad"},
    {"boot", "--appearance", "blue"},
    {"boot", "--orientation", "upside-down"},
    {"boot", "--device"},
    {"boot", "--device", "iPhone 14", "--device-file", "d.json"},
    {"boot", "--frobnicate"},
    {"boot", "app1", "app2"},
    {"run"},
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

TEST(CommandLine, CommandsNeedABootedDevice) {
  IossimSession s;
  const Args commands[] = {
      {"status"},
      {"home"},
      {"launch"},
      {"resign"},
      {"activate"},
      {"terminate"},
      {"shutdown"},
      {"get_app_container"},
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
      {"status", "iPhone 14"},
  };
  for (const Args& args : commands) {
    SCOPED_TRACE(args[0]);
    Result r = s.iossim(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "iossim: no device is booted\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST(CommandLine, RefusesWhatTheBootedDeviceCannotDo) {
  IossimSession s;
  s.bootProbe();
  struct Case {
    Args args;
    std::string inMessage;
  };
  const Case cases[] = {
      // Another device's name where DEVICE goes.
      {{"home", "iPhone SE (3rd generation)"}, "not booted"},
      {{"io", "iPad (9th generation)", "screenshot", "f.png"}, "not booted"},
      // A second boot names the booted device.
      {{"boot", IossimSession::probePath()}, "iPhone 14"},
      {{"run", "--screenshot", "f.png", IossimSession::probePath()}, "already booted"},
      // The device's own refusal, passed on as it gave it.
      {{"multitouch", "500"}, "N must be"},
      {{"touch", "5000", "-5"}, "outside"},
      {{"io", "screenshot", "/nonexistent-folder/f.png"}, "/nonexistent-folder/f.png"},
      {{"io", "--system-bars", "screenshot", "/nonexistent-folder/f.png"},
       "/nonexistent-folder/f.png"},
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
      "list",     "boot",      "run",   "ui",   "rotate",     "home", "launch", "resign",
      "activate", "terminate", "touch", "drag", "multitouch", "io",   "status", "get_app_container",
      "shutdown"};
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    EXPECT_NE(overview.out.find(std::string("  ") + command + " "), std::string::npos);
    Result help = s.iossim({"help", command});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind(std::string("usage: iossim ") + command, 0), 0u) << help.out;
    // --help after a command is the same, and never runs it.
    EXPECT_EQ(s.iossim({command, "--help"}).out, help.out);
  }
  EXPECT_FALSE(std::filesystem::exists(s.state().record()));
}

TEST(CommandLine, StateFolderMustBePrivate) {
  IossimSession s;
  const std::string folder = s.work() + "/shared";
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* inMessage;
  };
  const Case cases[] = {
      {"group-readable", [&] { mkdir(folder.c_str(), 0750); }, "reachable by other users"},
      {"a file", [&] { std::ofstream(folder) << "x"; }, "not a directory"},
      {"a symlink",
       [&] {
         mkdir((folder + "-target").c_str(), 0700);
         symlink((folder + "-target").c_str(), folder.c_str());
       },
       "not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder);
    c.make();
    Result r = s.iossim({"boot", IossimSession::probePath()}, {"IOSSIM_HOME=" + folder});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(lineCount(r.err), 1u);
    EXPECT_NE(r.err.find(c.inMessage), std::string::npos) << r.err;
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
