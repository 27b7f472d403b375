// A device's life apart from its app's: booted to its home screen, where iossim answers for it
// from its record; several devices booted at once, each with its own app; bootstatus; an app
// attached to iossim's console; and the xcrun entry clients of simctl find.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <thread>

#include "iossim_session.h"

namespace device_test {
namespace {

using test_support::Image;
using test_support::IossimSession;
using test_support::processAlive;
using test_support::readFile;
using test_support::readPng;
using test_support::Result;
using test_support::Rgba;
namespace fs = std::filesystem;

const Rgba kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

bool allOf(const Image& shot, Rgba colour) {
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (!(shot.at(x, y) == colour)) return false;
  return true;
}

// At home the device answers from its record, and what it keeps there reaches the app launched
// next: status, ui appearance, rotate, io screenshot (the black screen as it is held).
TEST(HomeScreen, AnswersFromTheRecordAndHandsItToTheNextApp) {
  IossimSession s;
  s.installProbe();
  Result r = s.iossim({"status", s.udid()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            R"({"appearance":"light","device":"iPhone 14","orientation":"portrait","pid":null,)"
            R"("state":"not running"})"
            "\n");
  EXPECT_EQ(s.iossim({"ui", s.udid(), "appearance"}).out, "light\n");
  Image shot = s.screenshot();
  EXPECT_EQ(shot.width, 1170);
  EXPECT_EQ(shot.height, 2532);
  EXPECT_TRUE(allOf(shot, kBlack)) << "the home screen is black";
  // The same with the system's bars asked for: nothing of an app's is drawn at home.
  ASSERT_EQ(s.iossim({"io", s.udid(), "screenshot", "--system-bars", s.work() + "/bars.png"})
                .exitCode,
            0);
  EXPECT_TRUE(allOf(readPng(s.work() + "/bars.png"), kBlack));
  EXPECT_EQ(s.iossim({"home"}).exitCode, 0) << "home at home does nothing";

  ASSERT_EQ(s.iossim({"ui", s.udid(), "appearance", "dark"}).exitCode, 0);
  ASSERT_EQ(s.iossim({"rotate", s.udid(), "landscape-left"}).exitCode, 0);
  EXPECT_EQ(s.iossim({"ui", "appearance"}).out, "dark\n");
  const nlohmann::json home = s.status();
  EXPECT_EQ(home["appearance"], "dark");
  EXPECT_EQ(home["orientation"], "landscape-left");
  shot = s.screenshot();
  EXPECT_EQ(shot.width, 2532) << "landscape at home too";
  EXPECT_EQ(shot.height, 1170);

  r = s.iossim({"launch", s.udid(), IossimSession::kProbeId});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json running = s.status();
  EXPECT_EQ(running["state"], "active");
  EXPECT_EQ(r.out, std::string(IossimSession::kProbeId) + ": " +
                       std::to_string(running["pid"].get<int>()) + "\n");
  EXPECT_EQ(running["appearance"], "dark");
  EXPECT_EQ(running["orientation"], "landscape-left");
  shot = s.screenshot();
  EXPECT_EQ(shot.width, 2532);
  EXPECT_EQ(shot.at(shot.width - 1, shot.height - 1), kBlack) << "the probe's dark background";

  // A switch while the app runs is the record's too: the next app comes up light.
  ASSERT_EQ(s.iossim({"ui", s.udid(), "appearance", "light"}).exitCode, 0);
  ASSERT_EQ(s.iossim({"terminate", s.udid(), IossimSession::kProbeId}).exitCode, 0);
  EXPECT_EQ(s.status()["appearance"], "light");
}

// Each device has its own app, screen and state; one's shutdown leaves the other running.
TEST(Devices, TwoBootedAtOnceEachRunItsOwnApp) {
  IossimSession phone;  // the session's own device: an iPhone 14
  phone.bootProbe({"--appearance", "dark"});
  const std::string other = phone.deviceFor("iPhone SE (3rd generation)");
  ASSERT_EQ(phone.iossim({"boot", other}).exitCode, 0);
  ASSERT_EQ(phone.iossim({"install", other, IossimSession::probeBundle()}).exitCode, 0);
  Result r = phone.iossim({"launch", other, IossimSession::kProbeId});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  const nlohmann::json a = phone.status();
  const nlohmann::json b = nlohmann::json::parse(phone.iossim({"status", other}).out);
  EXPECT_EQ(a["device"], "iPhone 14");
  EXPECT_EQ(b["device"], "iPhone SE (3rd generation)");
  EXPECT_NE(a["pid"], b["pid"]);
  EXPECT_EQ(a["appearance"], "dark");
  EXPECT_EQ(b["appearance"], "light");
  ASSERT_EQ(phone.iossim({"io", other, "screenshot", phone.work() + "/se.png"}).exitCode, 0);
  const Image se = readPng(phone.work() + "/se.png");
  EXPECT_EQ(se.width, 750);
  EXPECT_EQ(se.at(se.width - 1, se.height - 1), kWhite);
  const Image fourteen = phone.screenshot();
  EXPECT_EQ(fourteen.width, 1170);
  EXPECT_EQ(fourteen.at(fourteen.width - 1, fourteen.height - 1), kBlack);

  // `booted` is the one booted first.
  EXPECT_EQ(nlohmann::json::parse(phone.iossim({"status", "booted"}).out)["pid"], a["pid"]);

  ASSERT_EQ(phone.iossim({"shutdown", phone.udid()}).exitCode, 0);
  EXPECT_FALSE(processAlive(a["pid"].get<int>()));
  EXPECT_TRUE(processAlive(b["pid"].get<int>()));
  EXPECT_EQ(nlohmann::json::parse(phone.iossim({"status", other}).out)["state"], "active");
  ASSERT_EQ(phone.iossim({"shutdown", "all"}).exitCode, 0);
  EXPECT_FALSE(processAlive(b["pid"].get<int>()));
  EXPECT_EQ(phone.iossim({"shutdown", "all"}).exitCode, 0) << "nothing booted: nothing to do";
}

// A device runs one app at a time: launching another ends the one that runs (told it will
// terminate); --terminate-running-process starts the one that runs afresh.
TEST(Devices, OneAppAtATime) {
  IossimSession s;
  s.bootProbe();
  const int probe = s.status()["pid"].get<int>();
  ASSERT_EQ(s.iossim({"install", s.udid(), HELLO_BUNDLE}).exitCode, 0);
  Result r = s.iossim({"launch", s.udid(), "org.sprig.hello"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(processAlive(probe));
  EXPECT_EQ(s.callbacks().back(), "willTerminate");
  const int hello = s.status()["pid"].get<int>();
  EXPECT_EQ(r.out, "org.sprig.hello: " + std::to_string(hello) + "\n");

  r = s.iossim({"launch", "--terminate-running-process", s.udid(), "org.sprig.hello"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const int again = s.status()["pid"].get<int>();
  EXPECT_NE(again, hello);
  EXPECT_FALSE(processAlive(hello));
  EXPECT_EQ(r.out, "org.sprig.hello: " + std::to_string(again) + "\n");
  // Terminate names the app: the probe is not the one running.
  r = s.iossim({"terminate", s.udid(), IossimSession::kProbeId});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(processAlive(again));
}

TEST(Devices, BootstatusReportsAndWaitsForTheBoot) {
  IossimSession s;
  const std::string udid = s.deviceFor();
  const std::string monitoring = "Monitoring boot status for iPhone 14 (" + udid + ").\n";
  // Shutdown: it waits for someone to boot it.
  auto waiting = std::async(std::launch::async, [&] { return s.iossim({"bootstatus", udid}); });
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  ASSERT_EQ(s.iossim({"boot", udid}).exitCode, 0);
  Result r = waiting.get();
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.rfind(monitoring, 0), 0u) << r.out;

  r = s.iossim({"bootstatus", udid});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, monitoring + "Device already booted, nothing to do.\n");

  // -b boots it first.
  ASSERT_EQ(s.iossim({"shutdown", udid}).exitCode, 0);
  r = s.iossim({"bootstatus", udid, "-b"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.rfind(monitoring, 0), 0u) << r.out;
  EXPECT_EQ(s.iossim({"boot", udid}).err, "iossim: Unable to boot device in current state: Booted\n");

  r = s.iossim({"bootstatus", "Nokia 3310"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "iossim: Invalid device: Nokia 3310\n");
}

// launch --console: the app's output is iossim's, iossim stays until the app ends, and a
// signal to iossim is passed on to the app.
TEST(Console, TheAttachedAppsOutputIsIossimsUntilItEnds) {
  IossimSession s;
  s.installProbe();
  for (int signal : {0, SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const std::string out = s.work() + "/console-" + std::to_string(signal) + ".txt";
    const pid_t launcher = fork();
    if (launcher == 0) {
      setenv("IOSSIM_HOME", s.home().c_str(), 1);
      if (!freopen(out.c_str(), "w", stdout)) _exit(126);
      execl(IossimSession::iossimPath().c_str(), "iossim", "launch", "--console", s.udid().c_str(),
            IossimSession::kProbeId, static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(launcher, 0);
    ASSERT_TRUE(IossimSession::waitUntil(
        [&] { return readFile(out).find(std::string(IossimSession::kProbeId) + ": ") !=
                     std::string::npos; }));
    const int pid = s.status()["pid"].get<int>();
    EXPECT_TRUE(s.console().empty()) << "nothing went to the device's logs";
    if (signal == 0) {
      ASSERT_EQ(s.iossim({"terminate", s.udid(), IossimSession::kProbeId}).exitCode, 0);
    } else {
      kill(launcher, signal);
    }
    int status = 0;
    ASSERT_TRUE(IossimSession::waitUntil([&] { return waitpid(launcher, &status, WNOHANG) == launcher; }));
    const std::string text = readFile(out);
    EXPECT_NE(text.find("probe: didFinishLaunching\n"), std::string::npos) << text;
    if (signal != SIGINT) {
      EXPECT_NE(text.find("probe: willTerminate\n"), std::string::npos)
          << "SIGTERM ends the probe as terminate does\n" << text;
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), signal == SIGINT ? 128 + SIGINT : 0) << "the app's status";
    EXPECT_FALSE(processAlive(pid));
    EXPECT_EQ(s.status()["state"], "not running");
  }
}

// The xcrun entry beside iossim: `xcrun simctl ARGS` is `iossim ARGS`; nothing else is here.
TEST(Xcrun, RunsSimctlAsIossimAndRefusesTheRest) {
  IossimSession s;
  const std::string xcrun = fs::path(IossimSession::iossimPath()).parent_path() / "xcrun";
  const auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), xcrun);
    return test_support::runProgram(args, {"IOSSIM_HOME=" + s.home()}, std::chrono::seconds(60));
  };
  Result viaXcrun = run({"simctl", "list", "devices", "-j"});
  EXPECT_EQ(viaXcrun.exitCode, 0) << viaXcrun.err;
  EXPECT_EQ(viaXcrun.out, s.iossim({"list", "devices", "-j"}).out);
  EXPECT_EQ(run({"-sdk", "iphonesimulator", "simctl", "list", "devices", "-j"}).out, viaXcrun.out);
  Result shut = run({"simctl", "shutdown", "iPhone 14"});
  EXPECT_EQ(shut.exitCode, 1);
  EXPECT_EQ(shut.err, "iossim: Unable to shutdown device in current state: Shutdown\n");

  // It introduces itself as simctl there.
  EXPECT_EQ(run({"simctl", "help"}).out.rfind("simctl: drives the simulated iOS device.\n"
                                               "usage: simctl COMMAND", 0),
            0u);
  Result found = run({"--find", "simctl"});
  EXPECT_EQ(found.exitCode, 0);
  EXPECT_EQ(fs::canonical(found.out.substr(0, found.out.size() - 1)),
            fs::canonical(IossimSession::iossimPath()));
  for (const std::vector<std::string>& other :
       {std::vector<std::string>{"clang", "-v"}, {"--find", "clang"}, {"--show-sdk-path"}, {}}) {
    SCOPED_TRACE(other.empty() ? "nothing" : other[0]);
    Result r = run(other);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("xcrun: error: ", 0), 0u) << r.err;
  }
}

}  // namespace
}  // namespace device_test
