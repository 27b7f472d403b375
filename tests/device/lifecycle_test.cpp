// The app's life on the device: the callbacks iOS makes, in its order and at its moments, seen
// from the probe's console and the device's status, through iossim's commands and the real
// process. Which request applies in which state, and the display link's grid, are tested in
// process (tests/sim/device_test.cpp).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "iossim_session.h"

namespace device_test {
namespace {

using test_support::Image;
using test_support::IossimSession;
using test_support::processAlive;
using test_support::Result;
using test_support::Rgba;
using Lines = std::vector<std::string>;

// The callbacks that arrived after the first `seen` ones.
Lines after(const Lines& all, size_t seen) {
  return seen >= all.size() ? Lines{} : Lines(all.begin() + static_cast<long>(seen), all.end());
}

long frames(const IossimSession& s) { return s.status().value("frames", -1L); }

TEST(Lifecycle, LaunchHomeAndBackInTheOrderIosGivesThem) {
  IossimSession s;
  s.bootProbe({}, {"IOSSIM_CHILD_PROBE_ANIMATE=1"});

  // boot returns after the first frame, so the whole launch has happened by now.
  EXPECT_EQ(s.callbacks(), (Lines{"didFinishLaunching", "viewDidLoad", "makeKeyAndVisible done",
                                  "didBecomeActive"}));
  nlohmann::json st = s.status();
  EXPECT_EQ(st["state"], "active");
  EXPECT_GE(st["frames"].get<long>(), 1);
  EXPECT_GT(st["first_frame_ms"].get<double>(), 0);
  EXPECT_TRUE(st["notification_delegate_set"].get<bool>());
  EXPECT_FALSE(st["notification_permission_requested"].get<bool>());

  size_t seen = s.callbacks().size();
  ASSERT_EQ(s.iossim({"home"}).exitCode, 0);
  // The reply comes after the app was told: no waiting needed.
  EXPECT_EQ(after(s.callbacks(), seen), (Lines{"willResignActive", "didEnterBackground"}));
  EXPECT_EQ(s.status()["state"], "background");
  // (That the display link stops in the background is the device's own, on its clock:
  // Device.TheDisplayRefreshesOnItsGridOnlyInTheForeground.)
  const long inBackground = frames(s);

  // launch of the app that runs brings it back, the same process.
  seen = s.callbacks().size();
  Result back = s.iossim({"launch", s.udid(), IossimSession::kProbeId});
  ASSERT_EQ(back.exitCode, 0) << back.err;
  EXPECT_EQ(back.out, std::string(IossimSession::kProbeId) + ": " +
                          std::to_string(st["pid"].get<int>()) + "\n");
  EXPECT_EQ(after(s.callbacks(), seen), (Lines{"didBecomeActive"}));
  EXPECT_EQ(s.status()["state"], "active");
  EXPECT_TRUE(IossimSession::waitUntil([&] { return frames(s) > inBackground; }));

  // Inactive is still the foreground: the refresh goes on.
  seen = s.callbacks().size();
  ASSERT_EQ(s.iossim({"resign"}).exitCode, 0);
  EXPECT_EQ(after(s.callbacks(), seen), (Lines{"willResignActive"}));
  EXPECT_EQ(s.status()["state"], "inactive");
  long inactive = frames(s);
  EXPECT_TRUE(IossimSession::waitUntil([&] { return frames(s) > inactive; }));

  seen = s.callbacks().size();
  ASSERT_EQ(s.iossim({"activate"}).exitCode, 0);
  EXPECT_EQ(after(s.callbacks(), seen), (Lines{"didBecomeActive"}));
  EXPECT_EQ(s.status()["state"], "active");
}

// launch returns once the screen shows the app: after the first frame of an app that was busy
// launching when iossim connected (its request waits in the socket meanwhile), and after a
// frame of what changed while it was in the background, with no wait of the caller's own.
TEST(Lifecycle, LaunchReturnsOnceTheScreenShowsTheApp) {
  IossimSession s;
  s.installProbe();
  Result launched = s.iossim({"launch", s.udid(), IossimSession::kProbeId},
                             {"IOSSIM_CHILD_PROBE_LAUNCH_MS=1500"});
  ASSERT_EQ(launched.exitCode, 0) << launched.err;
  EXPECT_GE(frames(s), 1);
  EXPECT_EQ(s.screenshot().at(0, 0), (Rgba{255, 255, 255, 255}));

  ASSERT_EQ(s.iossim({"home"}).exitCode, 0);
  ASSERT_EQ(s.iossim({"ui", s.udid(), "appearance", "dark"}).exitCode, 0);
  const long inBackground = frames(s);
  Result back = s.iossim({"launch", s.udid(), IossimSession::kProbeId});
  ASSERT_EQ(back.exitCode, 0) << back.err;
  EXPECT_GT(frames(s), inBackground);
  EXPECT_EQ(s.screenshot().at(0, 0), (Rgba{0, 0, 0, 255}));
}

TEST(Lifecycle, TerminateEndsTheAppAndLaunchStartsItAgainAsTheDeviceIsNow) {
  IossimSession s;
  s.bootProbe();
  const int firstPid = s.status()["pid"].get<int>();
  ASSERT_EQ(s.iossim({"ui", "appearance", "dark"}).exitCode, 0);
  ASSERT_EQ(s.iossim({"rotate", "landscape-left"}).exitCode, 0);  // returns once it is over

  size_t seen = s.callbacks().size();
  Result r = s.iossim({"terminate", s.udid(), IossimSession::kProbeId});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(after(s.callbacks(), seen), (Lines{"willTerminate"}));
  EXPECT_FALSE(processAlive(firstPid));
  nlohmann::json st = s.status();
  EXPECT_EQ(st["state"], "not running");
  EXPECT_TRUE(st["pid"].is_null());
  EXPECT_EQ(st["device"], "iPhone 14");
  EXPECT_FALSE(std::filesystem::exists(s.state().appRecord()));
  EXPECT_FALSE(std::filesystem::exists(s.state().socket()));

  // What needs the app is refused at the home screen; a second terminate finds nothing.
  for (const Lines& command : {Lines{"touch", "1", "1"}, Lines{"resign"},
                               Lines{"terminate", s.udid(), IossimSession::kProbeId}}) {
    Result refused = s.iossim(command);
    EXPECT_EQ(refused.exitCode, 1) << command[0];
    EXPECT_NE(refused.err.find(command[0] == "terminate" ? "found nothing to terminate"
                                                         : "no app is running"),
              std::string::npos)
        << refused.err;
  }

  r = s.iossim({"launch", s.udid(), IossimSession::kProbeId});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  st = s.status();
  EXPECT_EQ(st["state"], "active");
  EXPECT_NE(st["pid"].get<int>(), firstPid);
  EXPECT_EQ(st["appearance"], "dark");
  EXPECT_EQ(st["orientation"], "landscape-left");
  Image shot = s.screenshot();
  EXPECT_EQ(shot.width, 2532);
  EXPECT_EQ(shot.height, 1170);
  EXPECT_EQ(shot.at(shot.width - 1, shot.height - 1), (Rgba{0, 0, 0, 255}));
  // The console of the second run follows the first one's.
  Lines all = s.callbacks();
  EXPECT_EQ(std::count(all.begin(), all.end(), "didFinishLaunching"), 2);
}

// The app still reports the orientation it leaves until its 0.3 s transition ends: an app
// ended meanwhile leaves the device turned as it was asked to turn.
TEST(Lifecycle, AnAppEndedMidRotationLeavesTheDeviceTurned) {
  IossimSession s;
  s.bootProbe();
  ASSERT_EQ(s.iossim({"rotate", "--no-wait", "landscape-left"}).exitCode, 0);
  Result r = s.iossim({"terminate", s.udid(), IossimSession::kProbeId});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(s.status()["orientation"], "landscape-left");
}

TEST(Lifecycle, ShutdownLeavesNoProcessAndNoDevice) {
  IossimSession s;
  s.bootProbe();
  const int pid = s.status()["pid"].get<int>();
  ASSERT_TRUE(processAlive(pid));
  Result r = s.iossim({"shutdown", s.udid()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(processAlive(pid));
  EXPECT_FALSE(std::filesystem::exists(s.state().socket()));
  EXPECT_FALSE(std::filesystem::exists(s.state().appRecord()));
  r = s.iossim({"status"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, IossimSession::kNoneBooted);
  r = s.iossim({"status", s.udid()});
  EXPECT_EQ(r.err, "iossim: Unable to lookup in current state: Shutdown\n");
  // simctl's second shutdown, which its clients take as done.
  r = s.iossim({"shutdown", s.udid()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "iossim: Unable to shutdown device in current state: Shutdown\n");
  // The device is free for the next boot, the app still installed.
  ASSERT_EQ(s.iossim({"boot", s.udid()}).exitCode, 0);
  r = s.iossim({"launch", s.udid(), IossimSession::kProbeId});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

// The start time of a live process (/proc/PID/stat field 22).
unsigned long long startTicks(int pid) {
  const std::string stat = test_support::readFile("/proc/" + std::to_string(pid) + "/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  for (int i = 3; i < 22; ++i) fields >> field;
  unsigned long long ticks = 0;
  fields >> ticks;
  return ticks;
}

// app.json is believed only for the process it proves to be the app; whatever it says, an app
// that answers on the device's socket is reached through it, and no other process is signalled.
TEST(Lifecycle, ARecordLostOrTamperedWithSignalsNobodyAndStillReachesTheApp) {
  struct Case {
    const char* what;
    std::function<std::string(const IossimSession&)> record;  // empty: no record
  };
  const auto naming = [](int pid, const std::string& executable) {
    return nlohmann::json{{"bundle_id", IossimSession::kProbeId}, {"pid", pid},
                          {"start_ticks", startTicks(pid)}, {"executable", executable},
                          {"stdout", ""}, {"stderr", ""}}
        .dump();
  };
  const Case cases[] = {
      {"lost", nullptr},
      {"naming this test", [&](const IossimSession&) {
         return naming(getpid(), std::filesystem::read_symlink("/proc/self/exe"));
       }},
      {"naming pid 1", [&](const IossimSession&) { return naming(1, "/sbin/init"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IossimSession s;
    s.bootProbe();
    const int pid = s.status()["pid"].get<int>();
    std::filesystem::remove(s.state().appRecord());
    if (c.record) std::ofstream(s.state().appRecord()) << c.record(s);
    // Its socket still answers: status names it.
    EXPECT_EQ(s.status()["pid"], pid);
    Result r = s.iossim({"shutdown", s.udid()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(processAlive(pid)) << "asked through its socket, the app ended";
    EXPECT_TRUE(processAlive(getpid()));
  }
}

// A process started for the device (its environment names it, as `iossim spawn` gives one) that
// leads a process group of its own making is not the app iossim launched: a record naming it,
// with its start time and executable, gets neither it nor its group signalled.
TEST(Lifecycle, ARecordNamingAGroupIossimDidNotMakeSignalsNobody) {
  IossimSession s;
  s.bootProbe();
  const int app = s.status()["pid"].get<int>();
  const std::string memberFile = s.work() + "/member";
  // A group of two: its leader execs sleep, its member sleeps too.
  const std::string script = "sleep 60 & echo $! > '" + memberFile + "'; exec sleep 60";
  const std::string udidEntry = "SIMULATOR_UDID=" + s.udid();
  char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                  const_cast<char*>(script.c_str()), nullptr};
  char* envp[] = {const_cast<char*>(udidEntry.c_str()), nullptr};
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  pid_t leader = -1;
  ASSERT_EQ(posix_spawn(&leader, "/bin/sh", nullptr, &attr, argv, envp), 0);
  posix_spawnattr_destroy(&attr);
  int member = -1;
  EXPECT_TRUE(IossimSession::waitUntil([&] {
    const std::string text = test_support::readFile(memberFile);
    if (!text.empty() && text.back() == '\n') member = std::stoi(text);
    std::error_code ec;
    return member > 0 && std::filesystem::read_symlink("/proc/" + std::to_string(leader) + "/exe",
                                                       ec) == "/usr/bin/sleep";
  }));
  std::ofstream(s.state().appRecord()) << nlohmann::json{{"bundle_id", IossimSession::kProbeId},
                                                         {"pid", leader},
                                                         {"start_ticks", startTicks(leader)},
                                                         {"executable", "/usr/bin/sleep"},
                                                         {"stdout", ""},
                                                         {"stderr", ""}}
                                              .dump();
  Result r = s.iossim({"shutdown", s.udid()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(processAlive(app)) << "asked through its socket, the app ended";
  EXPECT_TRUE(processAlive(leader));
  EXPECT_TRUE(member > 0 && processAlive(member));
  kill(-leader, SIGKILL);
  waitpid(leader, nullptr, 0);
}

}  // namespace
}  // namespace device_test
