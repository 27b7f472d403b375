// The device as a process of its own, the probe started without iossim, what only a process
// shows: the device configured from its environment through the platform interface's entry
// points, the GL rule, SIGTERM, and bad settings ending it. Its behaviour as an object is in
// device_test.cpp.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "iossim_session.h"

namespace sim::test {
namespace {

using test_support::count;
using test_support::IossimSession;
using test_support::readFile;

bool presented(const nlohmann::json& s) { return s.at("frames").get<int>() >= 1; }

TEST(Process, DeviceTypeAppearanceAndOrientationFromTheEnvironment) {
  IossimSession device;
  device.startProbe({R"(IOSSIM_DEVICE={"name":"Slate","model":"iPad13,1","width_pt":100,
                     "height_pt":150,"scale":2,"insets":{"landscape":{"top":5,"left":7}}})",
                     "IOSSIM_APPEARANCE=dark", "IOSSIM_ORIENTATION=landscape-right",
                     "IOSSIM_TRACE=1"});
  nlohmann::json s = device.waitForStatus(presented);
  EXPECT_EQ(s["device"], "Slate");
  EXPECT_EQ(s["appearance"], "dark");
  EXPECT_EQ(s["orientation"], "landscape-right");
  EXPECT_EQ(s["width_px"], 300);
  EXPECT_EQ(s["height_px"], 200);
  EXPECT_GT(s["first_frame_ms"].get<double>(), 0);
  // What the device does with its configuration, its screen among it, is tested in process
  // (Device.TheDeviceTypeAppearanceAndOrientationConfigured); here, what the app is told of it
  // through the platform interface.
  const std::vector<std::string> console = device.console();
  for (const char* line : {"model iPad13,1", "safe area 5 7 0 0",
                           "screen 200x300 interface landscape-left style dark"}) {
    EXPECT_NE(std::find(console.begin(), console.end(), line), console.end())
        << line << " in\n"
        << readFile(device.state().stdoutLog());
  }
  const std::string trace = readFile(device.state().stdoutLog());
  EXPECT_NE(trace.find("iossim: didFinishLaunching\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("iossim: didBecomeActive\n"), std::string::npos) << trace;
}

TEST(Process, GLWorkInTheBackgroundEndsTheApp) {
  IossimSession device;
  device.startProbe({"PROBE_GL_IN_BACKGROUND=1"});
  device.waitForStatus(presented);
  device.request("home");
  int status = device.waitForExit();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  const std::string err = readFile(device.state().stderrLog());
  EXPECT_NE(err.find("iossim device: the app submitted GL work (glClear) while in the "
                     "background; iOS ends apps that do this\n"),
            std::string::npos)
      << err;
}

TEST(Process, SigtermEndsTheAppAsTerminateDoes) {
  IossimSession device;
  device.startProbe();
  nlohmann::json s = device.waitForStatus(presented);
  ASSERT_EQ(kill(s["pid"].get<pid_t>(), SIGTERM), 0);
  int status = device.waitForExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(count(readFile(device.state().stdoutLog()), "willTerminate"), 1);
  EXPECT_NE(access(device.state().socket().c_str(), F_OK), 0);  // the socket went with it
}

// The socket iossim binds and hands over: the device serves it, and leaves its file to its
// client, which removes it (a device ending never removes a socket another may have bound).
TEST(Process, AHandedOverSocketIsServedAndLeftToItsClient) {
  IossimSession device;
  device.startProbe({}, /*withSocket=*/true, /*handOver=*/true);
  nlohmann::json s = device.waitForStatus(presented);
  ASSERT_EQ(kill(s["pid"].get<pid_t>(), SIGTERM), 0);
  int status = device.waitForExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(access(device.state().socket().c_str(), F_OK), 0) << "the client's file was removed";
  EXPECT_EQ(test_support::connectTo(device.state().socket()), -1) << "nobody serves it now";
}

TEST(Process, BadSettingsEndTheDeviceWithStatusTwoAndOneLine) {
  const std::pair<std::string, const char*> table[] = {
      {"IOSSIM_ORIENTATION=sideways", "iossim device: IOSSIM_ORIENTATION: "},
      {"IOSSIM_APPEARANCE=grey", "iossim device: IOSSIM_APPEARANCE: "},
      {"IOSSIM_DEVICE={\"name\":\"X\",\"width_pt\":1}", "iossim device: IOSSIM_DEVICE: "},
      {"IOSSIM_SPAWN_NS=soon", "iossim device: IOSSIM_SPAWN_NS: "},
      {"IOSSIM_SPAWN_NS=9223372036854775807", "lies in the future"},
      {"IOSSIM_CONTAINER=/nonexistent/container", "is not an existing folder"},
      {"IOSSIM_SOCKET=/nonexistent/folder/control.sock", "iossim device: IOSSIM_SOCKET: "},
      // Not open, or open but no listening socket (the probe's stdout).
      {"IOSSIM_SOCKET_FD=99", "iossim device: IOSSIM_SOCKET_FD: descriptor 99 is not open"},
      {"IOSSIM_SOCKET_FD=1", "IOSSIM_SOCKET_FD: descriptor 1 is not a listening unix socket"},
  };
  for (const auto& [entry, part] : table) {
    SCOPED_TRACE(part);
    IossimSession device;
    device.startProbe({entry}, /*withSocket=*/false);
    int status = device.waitForExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    // One line on stderr, nothing on stdout.
    const std::string out = readFile(device.state().stdoutLog());
    const std::string err = readFile(device.state().stderrLog());
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find(part), std::string::npos) << err;
    EXPECT_EQ(count(err, "\n"), 1) << err;
  }
}

}  // namespace
}  // namespace sim::test
