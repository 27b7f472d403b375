// What iossim shows of texts it did not write: a device's (or an app's) words reach the terminal
// escaped and cut, never as commands to it; numbers in the device's replies out of their range
// are errors, not values; and a mistyped command gets the closest valid one.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "iossim_session.h"

namespace device_test {
namespace {

using test_support::IossimSession;
using test_support::SharedProbeTest;
using test_support::Result;
namespace fs = std::filesystem;
using namespace std::string_literals;

// A device that answers every request with the same bytes, in place of the booted probe's
// socket (the probe goes on running, so iossim takes the device for booted and running).
class FakeDevice {
 public:
  FakeDevice(const std::string& socketPath, std::string reply) : reply_(std::move(reply)) {
    fs::remove(socketPath);
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << strerror(errno);
    EXPECT_EQ(listen(fd_, 8), 0);
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeDevice() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      // The request line first, so the reply is what the client reads.
      char byte = 0;
      pollfd in{c, POLLIN, 0};
      while (poll(&in, 1, 5000) > 0 && read(c, &byte, 1) == 1 && byte != '\n') {
      }
      size_t sent = 0;
      while (sent < reply_.size()) {
        ssize_t n = send(c, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      close(c);
    }
  }

  std::string reply_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct Said {
  std::string name;
  std::vector<std::string> command;
  std::string reply;  // the device's whole answer
  std::string err;    // how iossim's one stderr line ends; or, when `cut`, what it holds
  bool cut = false;
};

const std::string kMiB(1 << 20, 'x');

const Said kSaid[] = {
    {"EscapeSequencesInAnErrorAreShown", {"home"}, "error \x1b]0;owned\x07\x1b[2Jcleared\n",
     ": \\e]0;owned\\x07\\e[2Jcleared\n"},
    {"ANulDoesNotCutTheError", {"home"}, "error before\0after\n"s, ": before\\0after\n"},
    {"AMebibyteErrorIsCut", {"home"}, "error " + kMiB + "\n", ": xxxxxxxxxx", true},
    {"AReplyNeitherOkNorErrorIsShownEscaped", {"home"}, "\x1b[2Jwhat\n",
     "the device sent a reply that is neither ok nor error: \\e[2Jwhat\n"},
    {"AnOutOfRangePidIsAnErrorNamingIt", {"status"},
     R"(ok {"device":"iPhone 14","pid":1e300,"state":"active","appearance":"light",)"
     R"("orientation":"portrait"})"
     "\n",
     "the device sent a bad status: the status's \"pid\" is 1e+300, not a whole number "
     "from 1 to 2147483647\n"},
    {"AScreenshotWiderThanAnIntIsAnError", {"io", "screenshot", "shot.png"},
     R"(ok {"width":4294967298,"height":2})"
     "\n" +
         std::string(16, '\xff'),
     "the device's screenshot header's \"width\" is 4294967298, not a whole number from "
     "1 to 4096\n"},
};

class DeviceWords : public SharedProbeTest<Said> {};

TEST_P(DeviceWords, ReachTheTerminalShownNotObeyed) {
  const Said& s = GetParam();
  FakeDevice device(session().state().socket(), s.reply);
  std::vector<std::string> command = s.command;
  if (command.back() == "shot.png") command.back() = session().work() + "/" + s.name + ".png";
  Result r = session().iossim(command);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, "");
  if (s.cut) {
    EXPECT_NE(r.err.find(s.err), std::string::npos) << r.err.substr(0, 200);
    EXPECT_LT(r.err.size(), 1100u);
    EXPECT_NE(r.err.find(" more bytes]\n"), std::string::npos) << r.err.substr(r.err.size() - 100);
  } else {
    // What iossim says around the device's words is its own; they end the line.
    EXPECT_EQ(r.err.rfind("iossim: ", 0), 0u) << r.err;
    EXPECT_TRUE(r.err.size() >= s.err.size() &&
                r.err.compare(r.err.size() - s.err.size(), s.err.size(), s.err) == 0)
        << r.err;
  }
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_FALSE(fs::exists(session().work() + "/" + s.name + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Replies, DeviceWords, testing::ValuesIn(kSaid),
                         [](const auto& info) { return info.param.name; });

TEST(AppWords, TheLastStderrLineOfAFailedLaunchIsShownNotObeyed) {
  IossimSession s;
  s.installProbe();
  // The probe says its exit status on stderr as it was given, escapes and all.
  Result r = s.iossim({"launch", s.udid(), IossimSession::kProbeId},
                      {"IOSSIM_CHILD_PROBE_EXIT_STATUS=3\x1b]0;owned\x07\x1b[2J"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("probe: exiting with status 3\\e]0;owned\\x07\\e[2J as asked\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
}

TEST(Typos, AMistypedCommandGetsTheClosestOne) {
  IossimSession s;
  Result r = s.iossim({"rotat", "portrait"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
            "iossim: unknown command \"rotat\"; did you mean \"rotate\"?\n");
  r = s.iossim({"frobnicate"});
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "iossim: unknown command \"frobnicate\"\n");
  // The user's own word, shown as typed but not obeyed.
  r = s.iossim({"\x1b[2Jboot"});
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "iossim: unknown command \"\\e[2Jboot\"\n");
}

}  // namespace
}  // namespace device_test
