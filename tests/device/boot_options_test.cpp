// What boot hands the app: the device type (built in or from a file), the environment, the
// container and the console files; how boot reports an app that cannot start; and `run`.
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
    Lines options;
  };
  const std::string dir = s.work();
  const Case cases[] = {
      {"unknown name", {"--device", "iPhone 1"}},
      {"missing file", {"--device-file", dir + "/none.json"}},
      {"not JSON", {"--device-file", write(dir + "/a.json", "{name: phone")}},
      {"no width",
       {"--device-file", write(dir + "/b.json", R"({"name":"X","height_pt":9,"scale":1})")}},
      {"zero scale",
       {"--device-file",
        write(dir + "/c.json", R"({"name":"X","width_pt":9,"height_pt":9,"scale":0})")}},
      {"text width",
       {"--device-file",
        write(dir + "/d.json", R"({"name":"X","width_pt":"wide","height_pt":9,"scale":1})")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lines args = {"boot"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(IossimSession::probePath());
    Result r = s.iossim(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(s.iossim({"status"}).err, "iossim: no device is booted\n");
  }
}

TEST(BootOptions, TheAppSeesOnlyItsOwnEnvironment) {
  IossimSession s;
  s.bootProbe({}, {"IOSSIM_CHILD_PROBE_GREETING=hello there", "PROBE_UNRELATED=1", "LANG=C.UTF-8",
                   "IOSSIM_CHILD_LANG=fr_FR.UTF-8"});
  std::map<std::string, std::string> env;
  for (const std::string& line : s.console())
    if (line.rfind("env ", 0) == 0) {
      auto eq = line.find('=');
      env[line.substr(4, eq - 4)] = line.substr(eq + 1);
    }
  EXPECT_EQ(env["PROBE_GREETING"], "hello there");
  EXPECT_EQ(env["LANG"], "fr_FR.UTF-8") << "a handed-over variable wins over the host's";
  const std::set<std::string> allowed = {"PATH",
                                         "LANG",
                                         "DISPLAY",
                                         "XAUTHORITY",
                                         "PROBE_GREETING",
                                         "IOSSIM_DEVICE",
                                         "IOSSIM_APPEARANCE",
                                         "IOSSIM_ORIENTATION",
                                         "IOSSIM_CONTAINER",
                                         "IOSSIM_SOCKET",
                                         "IOSSIM_SPAWN_NS",
                                         "MESA_SHADER_CACHE_DIR"};
  // What the test itself was handed for the apps (make test hands over sanitizer options).
  const auto handedOver = [](const std::string& name) {
    return std::getenv(("IOSSIM_CHILD_" + name).c_str()) != nullptr;
  };
  for (const auto& [name, value] : env)
    EXPECT_TRUE(allowed.count(name) || handedOver(name)) << name << " leaked";
  for (const char* needed : {"IOSSIM_DEVICE", "IOSSIM_SOCKET", "IOSSIM_CONTAINER", "PATH"})
    EXPECT_TRUE(env.count(needed)) << needed;
  EXPECT_EQ(env["IOSSIM_SOCKET"], s.state().socket());
  // The GPU driver keeps its shader cache with the device, not in the user's home.
  EXPECT_EQ(env["MESA_SHADER_CACHE_DIR"], s.home());
}

TEST(BootOptions, TheContainerIsFreshUnlessNamed) {
  IossimSession s;
  s.bootProbe();
  Result r = s.iossim({"get_app_container", "booted"});
  ASSERT_EQ(r.exitCode, 0);
  ASSERT_FALSE(r.out.empty());
  const std::string container = r.out.substr(0, r.out.size() - 1);
  EXPECT_TRUE(has(s.console(), "documents " + container + "/Documents"));
  EXPECT_TRUE(fs::is_empty(container + "/Documents"));
  write(container + "/Documents/left-behind", "x");
  ASSERT_EQ(s.iossim({"shutdown"}).exitCode, 0);

  s.bootProbe();
  EXPECT_TRUE(fs::is_empty(container + "/Documents")) << "a new boot starts with no data";
  ASSERT_EQ(s.iossim({"shutdown"}).exitCode, 0);

  // A named container is used as it is: its data stays.
  const std::string mine = s.work() + "/my container";
  fs::create_directories(mine + "/Documents");
  write(mine + "/Documents/settings.json", "{}");
  s.bootProbe({"--container", mine});
  EXPECT_EQ(s.iossim({"get_app_container"}).out, mine + "\n");
  EXPECT_TRUE(fs::exists(mine + "/Documents/settings.json"));
  EXPECT_TRUE(has(s.console(), "documents " + mine + "/Documents"));
  ASSERT_EQ(s.iossim({"shutdown"}).exitCode, 0);

  r = s.iossim({"boot", "--container", s.work() + "/none", IossimSession::probePath()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("not an existing folder"), std::string::npos) << r.err;
}

TEST(BootOptions, ConsoleGoesWhereAsked) {
  IossimSession s;
  const std::string out = s.work() + "/out.txt", err = s.work() + "/err.txt";
  s.bootProbe({"--stdout", out, "--stderr", err});
  EXPECT_NE(readFile(out).find("probe: didFinishLaunching\n"), std::string::npos);
  EXPECT_TRUE(s.console().empty());
}

TEST(BootOptions, AnAppThatEndsBeforeItsFirstFrameFailsTheBoot) {
  struct Case {
    std::string env;
    std::string inMessage;
  };
  const Case cases[] = {
      {"IOSSIM_CHILD_PROBE_EXIT_STATUS=3", "exited with status 3"},
      {"IOSSIM_CHILD_PROBE_RAISE=9", "killed by signal 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    IossimSession s;
    Result r = s.iossim({"boot", IossimSession::probePath()}, {c.env});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.inMessage), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("as asked"), std::string::npos) << "the app's last stderr line: " << r.err;
    EXPECT_EQ(s.iossim({"status"}).err, "iossim: no device is booted\n");
  }
  IossimSession s;
  Result r = s.iossim({"boot", s.work() + "/no-such-app"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no-such-app"), std::string::npos) << r.err;
}

TEST(BootOptions, RunBootsScreenshotsAndShutsDown) {
  IossimSession s;
  const std::string png = s.work() + "/screen.png";
  Result r = s.iossim({"run", "--device", "iPhone SE (3rd generation)", IossimSession::probePath(),
                       "--screenshot", png});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Image shot = readPng(png);
  EXPECT_EQ(shot.width, 750);
  EXPECT_EQ(shot.height, 1334);
  EXPECT_EQ(shot.at(0, 40), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(shot.at(0, 39), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(s.iossim({"status"}).err, "iossim: no device is booted\n");

  // A screenshot that cannot be written still ends the device.
  r = s.iossim({"run", IossimSession::probePath(), "--screenshot", s.work() + "/none/screen.png"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(s.iossim({"status"}).err, "iossim: no device is booted\n");
}

}  // namespace
}  // namespace device_test
