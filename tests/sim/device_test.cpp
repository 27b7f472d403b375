// The whole device, end to end in a child process: launch order, display refresh, screenshots,
// rotation, appearance, lifecycle commands, touches, malformed requests, the GL rule, signals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "device_process.h"

namespace sim::test {
namespace {

using Rgba = std::array<int, 4>;
constexpr Rgba kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255};

struct Shot {
  int width = 0, height = 0;
  std::string rgba;
  Rgba at(int x, int y) const {
    const auto* p = reinterpret_cast<const unsigned char*>(
        &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x)) *
              4]);
    return {p[0], p[1], p[2], p[3]};
  }
};

Shot screenshot(const DeviceProcess& device) {
  Reply r = device.request("screenshot");
  Shot s;
  if (r.line.rfind("ok ", 0) != 0) {
    ADD_FAILURE() << "screenshot: " << r.line;
    return s;
  }
  auto header = nlohmann::json::parse(r.line.substr(3));
  s.width = header.at("width");
  s.height = header.at("height");
  EXPECT_EQ(r.payload.size(), static_cast<std::size_t>(s.width) * s.height * 4);
  s.rgba = r.payload;
  if (s.rgba.size() != static_cast<std::size_t>(s.width) * s.height * 4) s = {};
  return s;
}

// The console lines from `first` on, in order.
std::vector<std::string> linesStartingWith(const std::string& console,
                                           const std::vector<std::string>& prefixes) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < console.size()) {
    std::size_t end = console.find('\n', start);
    if (end == std::string::npos) end = console.size();
    std::string line = console.substr(start, end - start);
    for (const std::string& p : prefixes) {
      if (line.rfind(p, 0) == 0) {
        out.push_back(line);
        break;
      }
    }
    start = end + 1;
  }
  return out;
}

bool presented(const nlohmann::json& s) { return s.at("frames").get<int>() >= 1; }

TEST(Device, LaunchesAsIOSDoesAndPresentsTheFirstFrame) {
  DeviceProcess device;
  nlohmann::json s = device.waitForStatus(presented);
  EXPECT_EQ(s["device"], "iPhone 14");
  EXPECT_EQ(s["state"], "active");
  EXPECT_EQ(s["appearance"], "light");
  EXPECT_EQ(s["orientation"], "portrait");
  EXPECT_EQ(s["transitioning"], false);
  EXPECT_TRUE(s["first_frame_ms"].is_number());
  EXPECT_GT(s["first_frame_ms"].get<double>(), 0);
  EXPECT_TRUE(s["last_present_ns"].is_number_integer());
  EXPECT_TRUE(s["cpu_ms"].is_number());
  EXPECT_EQ(s["screen_updates"], 2);  // view loaded, key and visible
  EXPECT_EQ(s["touches"], 0);
  EXPECT_EQ(s["notification_delegate_set"], true);
  EXPECT_EQ(s["notification_permission_requested"], false);
  EXPECT_EQ(s["width_px"], 1170);
  EXPECT_EQ(s["height_px"], 2532);
  EXPECT_GT(s["pid"].get<int>(), 0);

  Shot shot = screenshot(device);
  ASSERT_EQ(shot.width, 1170);
  ASSERT_EQ(shot.height, 2532);
  EXPECT_EQ(shot.at(0, 0), kWhite);
  // The square sits below the 47-point top inset: 141 pixels down, top row first.
  EXPECT_EQ(shot.at(0, 140), kWhite);
  EXPECT_EQ(shot.at(0, 141), kRed);
  EXPECT_EQ(shot.at(29, 170), kRed);
  EXPECT_EQ(shot.at(30, 141), kWhite);
  EXPECT_EQ(shot.at(1169, 2531), kWhite);

  EXPECT_EQ(device.request("home").line, "ok");
  s = device.status();
  EXPECT_EQ(s["state"], "background");
  EXPECT_EQ(device.request("launch").line, "ok");
  EXPECT_EQ(device.status()["state"], "active");
  EXPECT_EQ(device.request("terminate").line, "ok");
  int status = device.waitForExit();
  ASSERT_TRUE(WIFEXITED(status)) << device.console();
  EXPECT_EQ(WEXITSTATUS(status), 0);

  const std::vector<std::string> expected = {
      "didFinishLaunching state=1 key=0",
      "viewDidLoad",
      "before key orientation=1 insets=0,0,0,0 style=1",
      "keyAndVisible orientation=1 insets=47,0,34,0 style=1 native=1170x2532 model=x86_64",
      "didBecomeActive state=0",
      "present 1170x2532",
      "willResignActive",
      "didEnterBackground state=2",
      "didBecomeActive state=0",
      "willTerminate",
  };
  EXPECT_EQ(
      linesStartingWith(device.console(), {"did", "view", "before", "key", "present", "will"}),
      expected)
      << device.console();
}

TEST(Device, DeviceTypeAppearanceAndOrientationFromTheEnvironment) {
  DeviceProcess device({{"IOSSIM_DEVICE", R"({"name":"Slate","model":"iPad13,1","width_pt":100,
                          "height_pt":150,"scale":2,"insets":{"landscape":{"top":5,"left":7}}})"},
                        {"IOSSIM_APPEARANCE", "dark"},
                        {"IOSSIM_ORIENTATION", "landscape-right"},
                        {"IOSSIM_TRACE", "1"}});
  nlohmann::json s = device.waitForStatus(presented);
  EXPECT_EQ(s["device"], "Slate");
  EXPECT_EQ(s["appearance"], "dark");
  EXPECT_EQ(s["orientation"], "landscape-right");
  EXPECT_EQ(s["width_px"], 300);
  EXPECT_EQ(s["height_px"], 200);
  Shot shot = screenshot(device);
  ASSERT_EQ(shot.width, 300);
  EXPECT_EQ(shot.at(0, 0), kBlack);
  EXPECT_EQ(shot.at(14, 10), kRed);  // left 7 and top 5 points at scale 2
  EXPECT_EQ(shot.at(13, 10), kBlack);
  const std::string console = device.console();
  EXPECT_NE(console.find("orientation=4 insets=5,7,0,0 style=2 native=200x300 model=iPad13,1"),
            std::string::npos)
      << console;
  EXPECT_NE(console.find("iossim: didFinishLaunching\n"), std::string::npos) << console;
  EXPECT_NE(console.find("iossim: didBecomeActive\n"), std::string::npos) << console;
}

TEST(Device, RotationIsReportedOnlyWhenItsTransitionCompletes) {
  DeviceProcess device;
  device.waitForStatus(presented);
  EXPECT_EQ(device.request("rotate portrait").line, "ok {}");  // already there: nothing

  EXPECT_EQ(device.request("rotate landscape-left").line, "ok {}");
  nlohmann::json s = device.status();
  if (s["transitioning"] == true) {
    EXPECT_EQ(s["orientation"], "portrait");
    EXPECT_EQ(s["width_px"], 1170);
    EXPECT_EQ(s["screen_updates"], 2);
    EXPECT_EQ(device.request("rotate portrait").line.rfind("error ", 0), 0u);
    // Until the app presents at the new size, the screen shows the last portrait frame.
    EXPECT_EQ(screenshot(device).width, 1170);
  }
  s = device.waitForStatus([](const nlohmann::json& j) {
    return j["transitioning"] == false && j["frames"].get<int>() >= 2;
  });
  EXPECT_EQ(s["orientation"], "landscape-left");
  EXPECT_EQ(s["width_px"], 2532);
  EXPECT_EQ(s["height_px"], 1170);
  EXPECT_EQ(s["screen_updates"], 3);
  Shot shot = screenshot(device);
  ASSERT_EQ(shot.width, 2532);
  ASSERT_EQ(shot.height, 1170);
  EXPECT_EQ(shot.at(141, 0), kRed);  // the 47-point left inset, no top inset
  EXPECT_EQ(shot.at(140, 0), kWhite);

  const std::string console = device.console();
  // Nothing about the screen has changed when the transition begins; all of it at its end.
  EXPECT_NE(console.find("viewWillTransitionToSize 844x390 orientation=1 insets=47,0,34,0"),
            std::string::npos)
      << console;
  EXPECT_NE(console.find("viewDidTransitionToSize 844x390 orientation=3 insets=0,47,21,47"),
            std::string::npos)
      << console;
  EXPECT_NE(console.find("present 2532x1170"), std::string::npos) << console;

  EXPECT_EQ(device.request("rotate landscape-right").line, "ok {}");
  device.waitForStatus([](const nlohmann::json& j) { return j["transitioning"] == false; });
  EXPECT_NE(device.console().find("viewDidTransitionToSize 844x390 orientation=4"),
            std::string::npos);
}

TEST(Device, AppearanceSwitchesAreTraitChangesInEveryState) {
  DeviceProcess device;
  device.waitForStatus(presented);
  EXPECT_EQ(device.request("appearance").line, R"(ok {"appearance":"light"})");
  EXPECT_EQ(device.request("appearance light").line, R"(ok {"appearance":"light"})");
  EXPECT_EQ(device.status()["screen_updates"], 2);  // no change, nothing told

  EXPECT_EQ(device.request("appearance dark").line, R"(ok {"appearance":"dark"})");
  // The reply comes after the callback ran.
  EXPECT_EQ(
      count(device.console(), "traitCollectionDidChange orientation=1 insets=47,0,34,0 style=2"),
      1);
  nlohmann::json s =
      device.waitForStatus([](const nlohmann::json& j) { return j["frames"].get<int>() >= 2; });
  EXPECT_EQ(s["appearance"], "dark");
  EXPECT_EQ(s["screen_updates"], 3);
  EXPECT_EQ(screenshot(device).at(0, 0), kBlack);

  EXPECT_EQ(device.request("home").line, "ok");
  EXPECT_EQ(device.request("appearance light").line, R"(ok {"appearance":"light"})");
  EXPECT_EQ(count(device.console(), "traitCollectionDidChange"), 2);
  // No refresh in the background: the last presented frame stays dark.
  EXPECT_EQ(screenshot(device).at(0, 0), kBlack);
  EXPECT_EQ(count(device.console(), "refused"), 0);
  EXPECT_EQ(device.request("launch").line, "ok");
  device.waitForStatus([](const nlohmann::json& j) { return j["frames"].get<int>() >= 3; });
  EXPECT_EQ(screenshot(device).at(0, 0), kWhite);
}

TEST(Device, LifecycleCommandsApplyOnlyWhereIOSWouldGiveThem) {
  DeviceProcess device;
  device.waitForStatus(presented);
  struct Step {
    const char* command;
    const char* reply;  // "ok" or the start of an error
    const char* state;
  };
  const Step steps[] = {
      {"activate", "error the app is not inactive (active)", "active"},
      {"launch", "error the app is already in the foreground (active)", "active"},
      {"resign", "ok", "inactive"},
      {"resign", "error the app is not active (inactive)", "inactive"},
      {"launch", "error the app is already in the foreground (inactive)", "inactive"},
      {"activate", "ok", "active"},
      {"resign", "ok", "inactive"},
      {"home", "ok", "background"},  // from inactive: no second willResignActive
      {"home", "error the app is already in the background", "background"},
      {"resign", "error the app is not active (background)", "background"},
      {"activate", "error the app is not inactive (background)", "background"},
      {"launch", "ok", "active"},
      {"home", "ok", "background"},
      {"launch", "ok", "active"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    EXPECT_EQ(device.request(step.command).line, step.reply);
    EXPECT_EQ(device.status()["state"], step.state);
  }
  const std::vector<std::string> expected = {
      "didBecomeActive state=0", "willResignActive",           "didBecomeActive state=0",
      "willResignActive",        "didEnterBackground state=2", "didBecomeActive state=0",
      "willResignActive",        "didEnterBackground state=2", "didBecomeActive state=0"};
  EXPECT_EQ(linesStartingWith(device.console(), {"didBecome", "willResign", "didEnter"}), expected);
}

TEST(Device, TouchesAreDeliveredAndLimitedToElevenFingers) {
  DeviceProcess device;
  device.waitForStatus(presented);
  EXPECT_EQ(device.request("touch 10 20 0").line, "ok");
  EXPECT_EQ(device.request("touch 389.5 843.5 30").line, "ok");
  EXPECT_EQ(device.status()["touches"], 4);
  EXPECT_EQ(device.request("drag 10 10 300 700").line, "ok");
  EXPECT_EQ(device.status()["touches"], 4 + 12);  // began, ten moved, ended
  EXPECT_EQ(device.request("multitouch 15").line, R"(ok {"delivered":11})");
  EXPECT_EQ(device.status()["touches"], 16 + 22);
  EXPECT_EQ(device.request("multitouch 3").line, R"(ok {"delivered":3})");

  const char* outside[] = {"touch 390 10 0", "touch 10 844 0", "touch -1 10 0",
                           "drag 10 10 10 900"};
  for (const char* request : outside) {
    SCOPED_TRACE(request);
    EXPECT_EQ(device.request(request).line.rfind("error the point", 0), 0u);
  }
  EXPECT_EQ(device.status()["touches"], 38 + 6);

  const std::string console = device.console();
  EXPECT_NE(console.find("touches 1:0\ntouches 1:2\n"), std::string::npos) << console;
  // Eleven fingers down in one batch, the same eleven up in one batch.
  EXPECT_NE(console.find("touches 4:0 5:0 6:0 7:0 8:0 9:0 10:0 11:0 12:0 13:0 14:0\n"),
            std::string::npos)
      << console;

  // Wider in landscape.
  EXPECT_EQ(device.request("rotate landscape-left").line, "ok {}");
  device.waitForStatus([](const nlohmann::json& j) { return j["transitioning"] == false; });
  EXPECT_EQ(device.request("touch 800 10 0").line, "ok");
  EXPECT_EQ(device.request("home").line, "ok");
  EXPECT_EQ(device.request("touch 10 10 0").line.rfind("error ", 0), 0u);
}

// A request whose reply comes later, as a gesture's does: sent at once, read by reply().
class PendingRequest {
 public:
  PendingRequest(const DeviceProcess& device, const std::string& line)
      : fd_(connectTo(device.socketPath())) {
    const std::string raw = line + "\n";
    EXPECT_GE(fd_, 0);
    EXPECT_EQ(::send(fd_, raw.data(), raw.size(), MSG_NOSIGNAL), ssize_t(raw.size()));
  }
  ~PendingRequest() { close(fd_); }
  PendingRequest(const PendingRequest&) = delete;
  PendingRequest& operator=(const PendingRequest&) = delete;

  std::string reply() const {
    std::string all;
    char buffer[256];
    for (ssize_t n; (n = recv(fd_, buffer, sizeof buffer, 0)) > 0;) all.append(buffer, n);
    return all.substr(0, all.find('\n'));
  }

 private:
  int fd_;
};

TEST(Device, TouchesInProgressAreCancelledAsTheAppResignsOrTheScreenTurns) {
  struct Case {
    const char* what;
    std::vector<const char*> gestures;  // each on its own connection, all in progress
    int delivered;                      // touches the app has had when the interruption comes
    const char* interruption;           // or nullptr: `first` interrupts them as it goes on
    const char* restore;  // the request that makes the app active again, if one is needed
    // The callbacks from the cancel on: nothing of the gestures comes after it.
    std::vector<std::string> fromCancel;
    const char* first = nullptr;  // a request answered before the gestures start
  };
  const Case table[] = {
      {"home during a held touch",
       {"touch 50 50 1000"},
       1,
       "home",
       "launch",
       {"touches 1:3", "willResignActive", "didEnterBackground state=2",
        "didBecomeActive state=0"}},
      {"resign during a drag",
       {"drag 10 10 300 700"},
       1,
       "resign",
       "activate",
       {"touches 1:3", "willResignActive", "didBecomeActive state=0"}},
      {"rotate during a held touch",
       {"touch 50 50 1000"},
       1,
       "rotate landscape-left",
       nullptr,
       {"touches 1:3", "viewWillTransitionToSize 844x390 orientation=1 insets=47,0,34,0 style=1",
        "viewDidTransitionToSize 844x390 orientation=3 insets=0,47,21,47 style=1"}},
      {"a held touch begun while the screen turns",
       {"touch 50 50 1000"},
       1,
       nullptr,
       nullptr,
       {"touches 1:3", "viewDidTransitionToSize 844x390 orientation=3 insets=0,47,21,47 style=1"},
       "rotate landscape-left"},
      {"home during two held touches: one batch",
       {"touch 50 50 1000", "touch 60 60 1000"},
       2,
       "home",
       "launch",
       {"touches 1:3 2:3", "willResignActive", "didEnterBackground state=2",
        "didBecomeActive state=0"}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    DeviceProcess device;
    device.waitForStatus(presented);
    if (c.first != nullptr) {
      EXPECT_EQ(device.request(c.first).line.rfind("ok", 0), 0u);
    }
    std::vector<std::unique_ptr<PendingRequest>> gestures;
    for (const char* g : c.gestures) {
      gestures.push_back(std::make_unique<PendingRequest>(device, g));
    }
    device.waitForStatus([&](const nlohmann::json& s) { return s["touches"] >= c.delivered; });
    if (c.interruption != nullptr) {
      EXPECT_EQ(device.request(c.interruption).line.rfind("ok", 0), 0u);
    }
    // The gestures run to their end and answer as ever; they just deliver nothing more.
    for (const auto& g : gestures) EXPECT_EQ(g->reply(), "ok");
    if (c.restore != nullptr) {
      EXPECT_EQ(device.request(c.restore).line, "ok");
    }
    device.waitForStatus([](const nlohmann::json& s) { return s["transitioning"] == false; });

    const std::vector<std::string> lines = linesStartingWith(
        device.console(), {"touches", "will", "didEnter", "didBecome", "viewWill", "viewDid"});
    auto cancel = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.rfind("touches", 0) == 0 && line.find(":3") != std::string::npos;
    });
    if (cancel == lines.end()) {
      ADD_FAILURE() << "nothing was cancelled:\n" << device.console();
    } else {
      EXPECT_EQ(std::vector<std::string>(cancel, lines.end()), c.fromCancel) << device.console();
    }

    // Every cancelled finger has been let go: all eleven can come down again.
    EXPECT_EQ(device.request("multitouch 11").line, R"(ok {"delivered":11})");
  }
}

TEST(Device, MalformedRequestsGetErrorsAndTheDeviceGoesOn) {
  DeviceProcess device;
  device.waitForStatus(presented);
  // A silent client holds nothing up.
  int silent = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, device.socketPath().c_str(), sizeof a.sun_path - 1);
  ASSERT_EQ(connect(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);

  struct Case {
    std::string raw;
    const char* replyStart;
    bool shut = false;  // the client shuts its sending side after the request
  };
  const Case table[] = {
      {"\n", "error empty request"},
      {"bogus\n", "error unknown command \"bogus\""},
      {"status extra\n", "error status takes no arguments"},
      {"touch a b c\n", "error X is not a number"},
      {"status", "error a request must end with a newline", true},
      {"status\n", "ok {", true},
      {std::string(5000, 'x'), "error request too long"},
      {std::string(4097, 'y') + "\n", "error request too long"},
      {"\x01\x02\xff\n", "error the request holds a non-printable character"},
      {"screenshot\nstatus\n", "ok {\"width\":1170"},  // one request per connection
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.replyStart);
    Reply r = device.send(c.raw, c.shut);
    EXPECT_EQ(r.line.rfind(c.replyStart, 0), 0u) << r.line;
  }
  EXPECT_EQ(device.status()["state"], "active");
  // The silent client is closed after a while.
  char byte;
  EXPECT_EQ(recv(silent, &byte, 1, 0), 0);
  close(silent);
  EXPECT_EQ(device.status()["state"], "active");
}

TEST(Device, OnlyTheOwnersUserIsServed) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  DeviceProcess device;
  device.waitForStatus(presented);
  // Open the way to the socket, so that only the peer check stands between.
  const std::string path = device.socketPath();
  ASSERT_EQ(chmod(path.substr(0, path.rfind('/')).c_str(), 0755), 0);
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  pid_t stranger = fork();
  if (stranger == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) _exit(4);
    // The device may have answered and closed already: no SIGPIPE for a late request.
    (void)!send(fd, "status\n", 7, MSG_NOSIGNAL);
    char reply[256] = {};
    std::size_t got = 0;
    for (ssize_t n; (n = read(fd, reply + got, sizeof reply - 1 - got)) > 0;) got += n;
    _exit(std::string(reply).rfind("error permission denied", 0) == 0 ? 0 : 5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(stranger, &status, 0), stranger);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(device.status()["state"], "active");
}

TEST(Device, ScreenshotBeforeAnyPresentIsAnError) {
  DeviceProcess device(DeviceProcess::Env{{"PROBE_NO_WINDOW", "1"}});
  nlohmann::json s =
      device.waitForStatus([](const nlohmann::json& j) { return j["state"] == "active"; });
  EXPECT_EQ(s["frames"], 0);
  EXPECT_TRUE(s["first_frame_ms"].is_null());
  EXPECT_TRUE(s["last_present_ns"].is_null());
  EXPECT_EQ(s["screen_updates"], 0);
  EXPECT_EQ(device.request("screenshot").line, "error nothing has been presented yet");
  // Without a window there is nobody to tell; the device still switches.
  EXPECT_EQ(device.request("appearance dark").line, R"(ok {"appearance":"dark"})");
  EXPECT_EQ(device.status()["screen_updates"], 0);
}

TEST(Device, GLWorkInTheBackgroundEndsTheApp) {
  DeviceProcess device(DeviceProcess::Env{{"PROBE_GL_IN_BACKGROUND", "1"}});
  device.waitForStatus(presented);
  device.request("home");
  int status = device.waitForExit();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_NE(device.console().find("iossim: the app submitted GL work (glClear) while in the "
                                  "background; iOS ends apps that do this\n"),
            std::string::npos)
      << device.console();
}

TEST(Device, SigtermEndsTheAppAsTerminateDoes) {
  DeviceProcess device;
  nlohmann::json s = device.waitForStatus(presented);
  ASSERT_EQ(kill(s["pid"].get<pid_t>(), SIGTERM), 0);
  int status = device.waitForExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(count(device.console(), "willTerminate"), 1);
  EXPECT_NE(access(device.socketPath().c_str(), F_OK), 0);  // the socket went with it
}

TEST(Device, BadSettingsEndTheDeviceWithStatusTwoAndOneLine) {
  const std::pair<DeviceProcess::Env, const char*> table[] = {
      {{{"IOSSIM_ORIENTATION", "sideways"}}, "iossim device: IOSSIM_ORIENTATION: "},
      {{{"IOSSIM_APPEARANCE", "grey"}}, "iossim device: IOSSIM_APPEARANCE: "},
      {{{"IOSSIM_DEVICE", "{\"name\":\"X\",\"width_pt\":1}"}}, "iossim device: IOSSIM_DEVICE: "},
      {{{"IOSSIM_SPAWN_NS", "soon"}}, "iossim device: IOSSIM_SPAWN_NS: "},
      {{{"IOSSIM_SPAWN_NS", "9223372036854775807"}}, "lies in the future"},
      {{{"IOSSIM_CONTAINER", "/nonexistent/container"}}, "is not an existing folder"},
      {{{"IOSSIM_SOCKET", "/nonexistent/folder/control.sock"}}, "iossim device: IOSSIM_SOCKET: "},
  };
  for (const auto& [env, part] : table) {
    SCOPED_TRACE(part);
    DeviceProcess device(env, /*withSocket=*/false);
    int status = device.waitForExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string console = device.console();
    EXPECT_NE(console.find(part), std::string::npos) << console;
    EXPECT_EQ(count(console, "\n"), 1) << console;
  }
}

}  // namespace
}  // namespace sim::test
