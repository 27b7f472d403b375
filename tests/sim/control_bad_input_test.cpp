// Requests no client should send, on the device's real control socket: each gets its own error
// line, and clients that stall or flood hold nobody else up.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "device_process.h"

namespace sim::test {
namespace {

bool presented(const nlohmann::json& s) { return s.at("frames").get<int>() >= 1; }

constexpr const char* kTooLong =
    "error request too long: a request is one line of at most 4096 bytes";

TEST(ControlBadInput, EachRequestGetsItsOwnErrorLine) {
  DeviceProcess device;
  device.waitForStatus(presented);
  struct Case {
    std::string what;
    std::string raw;
    std::string reply;  // the whole reply line
    bool shut = false;  // the client shuts its sending side after the request
  };
  const std::string megabyte(1 << 20, 'x');
  const Case table[] = {
      {"an empty line", "\n", "error empty request"},
      {"an empty line after another", "\n\n", "error empty request"},
      {"nothing, then the client shuts", "", "", true},
      {"unknown", "reboot\n", "error unknown command \"reboot\""},
      {"unknown in capitals", "STATUS\n", "error unknown command \"STATUS\""},
      {"1 MB without a newline", megabyte, kTooLong},
      {"1 MB line", megabyte + "\n", kTooLong},
      {"one byte over the limit", std::string(4097, 'x') + "\n", kTooLong},
      {"a NUL byte", std::string("status\0\n", 8),
       "error the request holds a non-printable character"},
      {"a carriage return", "status\r\n", "error the request holds a non-printable character"},
      {"binary", std::string("\x00\xff\xfe\x80\n", 5),
       "error the request holds a non-printable character"},
      {"UTF-8", "appearance d\xc3\xa4rk\n", "error the request holds a non-printable character"},
      {"a tab between words", "rotate\tportrait\n",
       "error the request holds a non-printable character"},
      {"cut off mid-line", "rot", "error a request must end with a newline", true},
      {"cut off before the argument", "rotate ", "error a request must end with a newline", true},
      {"cut off inside a number", "touch 10 2", "error a request must end with a newline", true},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    const Reply r = device.send(c.raw, c.shut);
    EXPECT_EQ(r.line, c.reply);
    EXPECT_EQ(r.payload, "");
  }
  const nlohmann::json status = device.status();
  EXPECT_EQ(status["state"], "active");
  EXPECT_EQ(status["orientation"], "portrait");
  EXPECT_EQ(status["touches"], 0) << "a bad request reached the app";
}

TEST(ControlBadInput, ClientsThatStallHoldNobodyUp) {
  DeviceProcess device;
  device.waitForStatus(presented);
  // One connects and says nothing, one stops mid-line, one sends a request and never reads
  // the 13 MB screenshot that answers it.
  std::vector<int> stalled;
  for (const std::string& start : {std::string(), std::string("rota"),
                                   std::string("screenshot\n")}) {
    const int fd = connectTo(device.socketPath());
    ASSERT_GE(fd, 0);
    if (!start.empty()) {
      ASSERT_EQ(::send(fd, start.data(), start.size(), MSG_NOSIGNAL), ssize_t(start.size()));
    }
    stalled.push_back(fd);
  }
  // Meanwhile every other request is answered, and carried out.
  EXPECT_EQ(device.request("appearance dark").line, "ok {\"appearance\":\"dark\"}");
  EXPECT_EQ(device.request("rotate landscape-left").line, "ok {}");
  device.waitForStatus([](const nlohmann::json& s) { return s["orientation"] == "landscape-left"; });
  EXPECT_EQ(device.request("touch 100 100 0").line, "ok");
  EXPECT_EQ(device.status()["state"], "active");
  // The stalled ones are let go in the end: the silent and the cut-off without a reply.
  char byte;
  EXPECT_EQ(recv(stalled[0], &byte, 1, 0), 0);
  EXPECT_EQ(recv(stalled[1], &byte, 1, 0), 0);
  for (int fd : stalled) close(fd);
  EXPECT_EQ(device.status()["state"], "active");
}

}  // namespace
}  // namespace sim::test
