// What a launch hands the app: the device type (built in or from a file), the environment, the
// data container and the console files; how launch reports an app that cannot start; and `run`.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "iossim_session.h"

namespace device_test {
namespace {

using test_support::Image;
using test_support::IossimSession;
using test_support::readFile;
using test_support::readPng;
using test_support::Result;
using test_support::Rgba;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

std::string write(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
  return path;
}

bool has(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(BootOptions, DeviceTypeFromAFile) {
  IossimSession s;
  const std::string file = write(s.work() + "/phone.json", R"({
    "name": "Test Phone", "model": "TestPhone1,1", "width_pt": 200, "height_pt": 300,
    "scale": 2,
    "insets": {"portrait": {"top": 10, "left": 0, "bottom": 5, "right": 0},
               "landscape": {"top": 0, "left": 15, "bottom": 3, "right": 15}}})");
  s.bootProbe({"--device-file", file});
  nlohmann::json st = s.status();
  EXPECT_EQ(st["device"], "Test Phone");
  EXPECT_EQ(st["width_px"], 400);
  EXPECT_EQ(st["height_px"], 600);
  Lines console = s.console();
  EXPECT_TRUE(has(console, "model TestPhone1,1"));
  EXPECT_TRUE(has(console, "safe area 10 0 5 0"));
  Image shot = s.screenshot();
  EXPECT_EQ(shot.width, 400);
  EXPECT_EQ(shot.height, 600);
  EXPECT_EQ(shot.at(0, 20), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(shot.at(0, 19), (Rgba{255, 255, 255, 255}));
  // Its name serves where DEVICE goes.
  EXPECT_EQ(s.iossim({"status", "Test Phone"}).exitCode, 0);
}

TEST(BootOptions, BadDeviceTypesAreRefusedAndNothingIsBooted) {
  IossimSession s;
  struct Case {
    const char* what;
    std::string type;
  };
  const std::string dir = s.work();
  const Case cases[] = {
      {"unknown name", "iPhone 1"},
      {"missing file", dir + "/none.json"},
      {"not JSON", write(dir + "/a.json", "{name: phone")},
      {"no width", write(dir + "/b.json", R"({"name":"X","height_pt":9,"scale":1})")},
      {"zero scale", write(dir + "/c.json", R"({"name":"X","width_pt":9,"height_pt":9,"scale":0})")},
      {"text width",
       write(dir + "/d.json", R"({"name":"X","width_pt":"wide","height_pt":9,"scale":1})")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result r = s.iossim({"run", "--device", c.type, IossimSession::probeBundle(), "--screenshot",
                         dir + "/shot.png"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(s.iossim({"status"}).err, IossimSession::kNoneBooted);
  }
}

TEST(BootOptions, TheAppSeesOnlyItsOwnEnvironment) {
  IossimSession s;
  s.bootProbe({}, {"IOSSIM_CHILD_PROBE_GREETING=hello there", "PROBE_UNRELATED=1", "LANG=C.UTF-8",
                   "IOSSIM_CHILD_LANG=fr_FR.UTF-8", "SIMCTL_CHILD_PROBE_SIMCTL=from simctl",
                   "SIMCTL_CHILD_PROBE_BOTH=simctl", "IOSSIM_CHILD_PROBE_BOTH=iossim"});
  std::map<std::string, std::string> env;
  for (const std::string& line : s.console())
    if (line.rfind("env ", 0) == 0) {
      auto eq = line.find('=');
      env[line.substr(4, eq - 4)] = line.substr(eq + 1);
    }
  EXPECT_EQ(env["PROBE_GREETING"], "hello there");
  EXPECT_EQ(env["LANG"], "fr_FR.UTF-8") << "a handed-over variable wins over the host's";
  EXPECT_EQ(env["PROBE_SIMCTL"], "from simctl");
  EXPECT_EQ(env["PROBE_BOTH"], "iossim") << "iossim's own prefix wins over simctl's";
  const std::set<std::string> allowed = {"PATH",
                                         "LANG",
                                         "DISPLAY",
                                         "XAUTHORITY",
                                         "PROBE_GREETING",
                                         "PROBE_SIMCTL",
                                         "PROBE_BOTH",
                                         "IOSSIM_DEVICE",
                                         "IOSSIM_APPEARANCE",
                                         "IOSSIM_ORIENTATION",
                                         "IOSSIM_CONTAINER",
                                         "IOSSIM_SOCKET_FD",
                                         "IOSSIM_SPAWN_NS",
                                         "IOSSIM_LAUNCH_ID",
                                         "SIMULATOR_UDID",
                                         "SIMULATOR_DEVICE_NAME",
                                         "SIMULATOR_MODEL_IDENTIFIER",
                                         "SIMULATOR_RUNTIME_VERSION",
                                         "SIMULATOR_RUNTIME_BUILD_VERSION",
                                         "HOME",
                                         "TMPDIR",
                                         "MESA_SHADER_CACHE_DIR"};
  // What the test itself was handed for the apps (make test hands over sanitizer options).
  const auto handedOver = [](const std::string& name) {
    return std::getenv(("IOSSIM_CHILD_" + name).c_str()) != nullptr;
  };
  for (const auto& [name, value] : env)
    EXPECT_TRUE(allowed.count(name) || handedOver(name)) << name << " leaked";
  for (const char* needed : {"IOSSIM_DEVICE", "IOSSIM_SOCKET_FD", "IOSSIM_CONTAINER", "PATH"})
    EXPECT_TRUE(env.count(needed)) << needed;
  // The control socket is handed over, bound and listening, as descriptor 3.
  EXPECT_EQ(env["IOSSIM_SOCKET_FD"], "3");
  EXPECT_EQ(env["IOSSIM_CONTAINER"], s.state().container());
  EXPECT_EQ(env["SIMULATOR_UDID"], s.udid());
  EXPECT_EQ(env["SIMULATOR_DEVICE_NAME"], "iPhone 14");
  EXPECT_NE(env["SIMULATOR_MODEL_IDENTIFIER"], "");
  EXPECT_EQ(env["SIMULATOR_RUNTIME_VERSION"], "17.0");
  EXPECT_EQ(env["HOME"], s.state().data());
  EXPECT_EQ(env["TMPDIR"], s.state().data() + "/tmp");
  // The GPU driver keeps its shader cache with the device, not in the user's home.
  EXPECT_EQ(env["MESA_SHADER_CACHE_DIR"], s.state().data() + "/Library/Caches");

  // getenv shows the device's part of it, as an app there sees it; spawn runs with it.
  for (const char* name : {"SIMULATOR_UDID", "HOME", "TMPDIR", "SIMULATOR_MODEL_IDENTIFIER",
                           "IOSSIM_DEVICE", "PATH"}) {
    SCOPED_TRACE(name);
    Result r = s.iossim({"getenv", s.udid(), name});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, env[name] + "\n");
    EXPECT_EQ(r.err, "");
  }
  Result unset = s.iossim({"getenv", s.udid(), "PROBE_NOT_SET"});
  EXPECT_EQ(unset.exitCode, 0);
  EXPECT_EQ(unset.out, "");
  EXPECT_NE(unset.err, "") << "a client tells an unset name by the line on stderr";
  Result spawned = s.iossim({"spawn", s.udid(), "sh", "-c", "echo \"$SIMULATOR_UDID $PROBE_X\"; exit 7"},
                            {"SIMCTL_CHILD_PROBE_X=handed"});
  EXPECT_EQ(spawned.exitCode, 7) << spawned.err;
  EXPECT_EQ(spawned.out, s.udid() + " handed\n");
}

// The app's data stays with the device from one launch to the next; erase empties it. (A
// container of the user's own, boot's old --container, is gone: the device keeps its data.)
TEST(BootOptions, TheDataContainerIsKeptUntilErase) {
  IossimSession s;
  s.bootProbe();
  Result r = s.iossim({"get_app_container", s.udid(), IossimSession::kProbeId, "data"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, s.state().container() + "\n");
  EXPECT_TRUE(has(s.console(), "documents " + s.state().container() + "/Documents"));
  write(s.state().container() + "/Documents/kept", "x");
  ASSERT_EQ(s.iossim({"terminate", s.udid(), IossimSession::kProbeId}).exitCode, 0);
  ASSERT_EQ(s.iossim({"launch", s.udid(), IossimSession::kProbeId}).exitCode, 0);
  EXPECT_TRUE(fs::exists(s.state().container() + "/Documents/kept"));
  ASSERT_EQ(s.iossim({"shutdown", s.udid()}).exitCode, 0);
  ASSERT_EQ(s.iossim({"boot", s.udid()}).exitCode, 0);
  EXPECT_TRUE(fs::exists(s.state().container() + "/Documents/kept")) << "a boot keeps the data";
  ASSERT_EQ(s.iossim({"shutdown", s.udid()}).exitCode, 0);
  ASSERT_EQ(s.iossim({"erase", s.udid()}).exitCode, 0);
  EXPECT_FALSE(fs::exists(s.state().container() + "/Documents/kept"));
}

TEST(BootOptions, ConsoleGoesWhereAsked) {
  IossimSession s;
  const std::string out = s.work() + "/out.txt", err = s.work() + "/err.txt";
  s.bootProbe({"--stdout", out, "--stderr", err});
  EXPECT_NE(readFile(out).find("probe: didFinishLaunching\n"), std::string::npos);
  EXPECT_TRUE(s.console().empty());
}

TEST(BootOptions, AnAppThatEndsBeforeItsFirstFrameFailsTheLaunch) {
  struct Case {
    std::string env;
    std::string inMessage;
  };
  const Case cases[] = {
      {"IOSSIM_CHILD_PROBE_EXIT_STATUS=3", "exited with status 3"},
      {"SIMCTL_CHILD_PROBE_RAISE=9", "killed by signal 9"},
  };
  IossimSession s;
  s.installProbe();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    Result r = s.iossim({"launch", s.udid(), IossimSession::kProbeId}, {c.env});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.inMessage), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("as asked"), std::string::npos) << "the app's last stderr line: " << r.err;
    // The device stays booted, at its home screen.
    EXPECT_EQ(s.status()["state"], "not running");
    EXPECT_FALSE(fs::exists(s.state().appRecord()));
  }
  Result r = s.iossim({"launch", s.udid(), "org.sprig.not-installed"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("org.sprig.not-installed is not installed"), std::string::npos) << r.err;
}

TEST(BootOptions, RunBootsScreenshotsAndShutsDown) {
  IossimSession s;
  const std::string png = s.work() + "/screen.png";
  Result r = s.iossim({"run", "--device", "iPhone SE (3rd generation)",
                       IossimSession::probeBundle(), "--screenshot", png});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Image shot = readPng(png);
  EXPECT_EQ(shot.width, 750);
  EXPECT_EQ(shot.height, 1334);
  EXPECT_EQ(shot.at(0, 40), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(shot.at(0, 39), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(s.iossim({"status"}).err, IossimSession::kNoneBooted);

  // Without --screenshot: screen.png at its place beside iossim, where `make run` keeps it, and
  // its path said. A copy of iossim in the scratch folder runs, so that the build's own
  // screen.png, the user's, is left as it was.
  const fs::path buildScreen =
      (fs::path(IossimSession::iossimPath()).parent_path() / "../../screen.png").lexically_normal();
  std::error_code ec;
  const auto buildScreenBefore = fs::last_write_time(buildScreen, ec);
  const fs::path copy = fs::path(s.work()) / "build/tools/iossim/iossim";
  fs::create_directories(copy.parent_path());
  fs::copy_file(IossimSession::iossimPath(), copy);
  r = test_support::runProgram({copy.string(), "run", IossimSession::probeBundle()},
                               {"IOSSIM_HOME=" + s.home()}, std::chrono::seconds(90));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string ownScreen = (fs::path(s.work()) / "build/screen.png").string();
  EXPECT_EQ(r.out, "screen: " + ownScreen + "\n");
  EXPECT_EQ(readPng(ownScreen).width, 1170);  // the iPhone 14's
  EXPECT_EQ(s.iossim({"status"}).err, IossimSession::kNoneBooted);
  std::error_code after;
  EXPECT_EQ(fs::last_write_time(buildScreen, after), buildScreenBefore);
  EXPECT_EQ(after, ec);

  // A screenshot that cannot be written still ends the device.
  r = s.iossim(
      {"run", IossimSession::probeBundle(), "--screenshot", s.work() + "/none/screen.png"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(s.iossim({"status"}).err, IossimSession::kNoneBooted);
}

}  // namespace
}  // namespace device_test
