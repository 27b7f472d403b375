// Requests no client should send, on the device's real control socket: each gets its own error
// line, and clients that stall or flood hold nobody else up.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "iossim_session.h"

namespace sim::test {
namespace {

using test_support::connectTo;
using test_support::IossimSession;
using Reply = sim::RawReply;

bool presented(const nlohmann::json& s) { return s.at("frames").get<int>() >= 1; }

// The reply line to `request` sent on `fd`, or "" when none came within a client's usual 5 s.
std::string replyWithin5s(int fd, const std::string& request) {
  timeval tv{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  // A device that has closed already still leaves its line to be read.
  (void)!::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string all;
  char buffer[4096];
  for (ssize_t n;
       all.find('\n') == std::string::npos && (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) {
    all.append(buffer, static_cast<std::size_t>(n));
  }
  return all.substr(0, all.find('\n'));
}

std::string replyWithin5s(const IossimSession& device, const std::string& request) {
  const int fd = connectTo(device.state().socket());
  if (fd < 0) return "";
  std::string line = replyWithin5s(fd, request);
  close(fd);
  return line;
}

// A screenshot requested on a connection of its own: its reply line, and what came after it
// in the same read.
struct ScreenshotReader {
  int fd = -1;
  std::string header;
  std::string start;
};

ScreenshotReader startScreenshot(const IossimSession& device) {
  ScreenshotReader r;
  r.fd = connectTo(device.state().socket());
  if (r.fd < 0 || ::send(r.fd, "screenshot\n", 11, MSG_NOSIGNAL) != 11) return r;
  std::string all;
  char buffer[4096];
  for (ssize_t n;
       all.find('\n') == std::string::npos && (n = recv(r.fd, buffer, sizeof buffer, 0)) > 0;) {
    all.append(buffer, static_cast<std::size_t>(n));
  }
  const std::size_t newline = all.find('\n');
  r.header = all.substr(0, newline);
  if (newline != std::string::npos) r.start = all.substr(newline + 1);
  return r;
}

constexpr const char* kTooLong =
    "error request too long: a request is one line of at most 4096 bytes";

TEST(ControlBadInput, EachRequestGetsItsOwnErrorLine) {
  IossimSession device;
  device.startProbe();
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
      {"a whole request, then the client shuts", "appearance\n", R"(ok {"appearance":"light"})",
       true},
      {"two requests on one connection: the first is served", "appearance\nhome\n",
       R"(ok {"appearance":"light"})"},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    const Reply r = device.send(c.raw, c.shut);
    EXPECT_EQ(r.line, c.reply);
    EXPECT_EQ(r.payload, "");
  }
  const nlohmann::json status = device.status();
  EXPECT_EQ(status["state"], "active") << "a request after the first was carried out";
  EXPECT_EQ(status["orientation"], "portrait");
  EXPECT_EQ(status["touches"], 0) << "a bad request reached the app";
}

TEST(ControlBadInput, ClientsThatStallHoldNobodyUp) {
  IossimSession device;
  device.startProbe();
  device.waitForStatus(presented);
  // One connects and says nothing, one stops mid-line, one sends a request and never reads
  // the 13 MB screenshot that answers it.
  std::vector<int> stalled;
  for (const std::string& start :
       {std::string(), std::string("rota"), std::string("screenshot\n")}) {
    const int fd = connectTo(device.state().socket());
    ASSERT_GE(fd, 0);
    if (!start.empty()) {
      ASSERT_EQ(::send(fd, start.data(), start.size(), MSG_NOSIGNAL), ssize_t(start.size()));
    }
    stalled.push_back(fd);
  }
  // Meanwhile every other request is answered, and carried out.
  EXPECT_EQ(device.request("appearance dark").line, "ok {\"appearance\":\"dark\"}");
  EXPECT_EQ(device.request("rotate landscape-left").line, "ok {}");
  device.waitForStatus(
      [](const nlohmann::json& s) { return s["orientation"] == "landscape-left"; });
  EXPECT_EQ(device.request("touch 100 100 0").line, "ok");
  EXPECT_EQ(device.status()["state"], "active");
  // The stalled ones are let go in the end: the silent and the cut-off without a reply.
  char byte;
  EXPECT_EQ(recv(stalled[0], &byte, 1, 0), 0);
  EXPECT_EQ(recv(stalled[1], &byte, 1, 0), 0);
  for (int fd : stalled) close(fd);
  EXPECT_EQ(device.status()["state"], "active");
}

TEST(ControlBadInput, AFloodOfConnectionsLocksNobodyOut) {
  IossimSession device;
  device.startProbe();
  device.waitForStatus(presented);
  // Hundreds of connections held open, saying nothing or stopping mid-line, far more than the
  // device lets wait; and a client that connects again and again.
  std::vector<int> flood;
  for (int i = 0; i < 300; ++i) {
    const int fd = connectTo(device.state().socket());
    ASSERT_GE(fd, 0) << "connection " << i;
    // (The device may have let this one go already.)
    if (i % 3 == 0) (void)!::send(fd, "stat", 4, MSG_NOSIGNAL);
    flood.push_back(fd);
  }
  std::atomic<bool> stop = false;
  std::thread reconnecting([&] {
    while (!stop) {
      const int fd = connectTo(device.state().socket());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (fd >= 0) close(fd);
    }
  });
  // The owner is answered meanwhile, as soon as ever, and the device carries requests out.
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const std::string reply = replyWithin5s(device, "status\n");
    EXPECT_EQ(reply.rfind("ok {", 0), 0u) << reply;
  }
  EXPECT_EQ(replyWithin5s(device, "appearance dark\n"), R"(ok {"appearance":"dark"})");
  EXPECT_EQ(replyWithin5s(device, "touch 10 10 0\n"), "ok");
  stop = true;
  reconnecting.join();
  // The one that waited longest made room for the others, and was let go without a reply.
  char byte;
  EXPECT_EQ(recv(flood.front(), &byte, 1, 0), 0);
  for (int fd : flood) close(fd);
  EXPECT_EQ(device.status()["touches"], 2);
}

TEST(ControlBadInput, ARequestBeyondTheMostInProgressIsToldTheDeviceIsBusy) {
  IossimSession device;
  device.startProbe();
  device.waitForStatus(presented);
  // Sixty-four held touches are carried out at once, each on its own connection.
  std::vector<int> held;
  for (int i = 0; i < 64; ++i) {
    const int fd = connectTo(device.state().socket());
    ASSERT_GE(fd, 0);
    const std::string request = "touch 10 10 3000\n";
    ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
    held.push_back(fd);
  }
  // The next request is answered with a line saying so, not with a broken connection. (One
  // that comes before the device has read all sixty-four is still served.)
  const std::string busy =
      "error the device is busy: 64 requests are in progress; try again when one is over";
  std::string reply;
  for (int i = 0; i < 100 && reply != busy; ++i) {
    reply = replyWithin5s(device, "status\n");
    if (reply != busy) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(reply, busy);
  // Those in progress go on to their end and answer as ever; then the device serves again.
  for (int fd : held) {
    timeval tv{30, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char line[16] = {};
    EXPECT_EQ(recv(fd, line, sizeof line - 1, MSG_WAITALL), 3);
    EXPECT_STREQ(line, "ok\n");
    close(fd);
  }
  EXPECT_EQ(replyWithin5s(device, "status\n").rfind("ok {", 0), 0u);
}

TEST(ControlBadInput, SlowScreenshotReadersShareOneCopyOfTheFrame) {
  constexpr std::size_t kFrameBytes = 1170u * 2532u * 4u;
  constexpr long kFrameKb = static_cast<long>(kFrameBytes / 1024);
  // What the device takes with one screenshot read.
  long alone = 0;
  {
    IossimSession device;
    device.startProbe();
    device.waitForStatus(presented);
    EXPECT_EQ(device.request("screenshot").payload.size(), kFrameBytes);
    EXPECT_EQ(device.request("terminate").line, "ok");
    EXPECT_TRUE(WIFEXITED(device.waitForExit()));
    alone = device.peakRssKb();
  }
  IossimSession device;
  device.startProbe();
  device.waitForStatus(presented);
  // Forty readers have each been answered and have taken nothing of the frame yet.
  std::vector<ScreenshotReader> readers;
  for (int i = 0; i < 40; ++i) {
    readers.push_back(startScreenshot(device));
    ASSERT_EQ(readers.back().header, R"(ok {"width":1170,"height":2532})") << "reader " << i;
  }
  // Then all of them take it, at once, and all get the same frame.
  std::vector<std::uint64_t> sums(readers.size());
  std::vector<std::size_t> sizes(readers.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < readers.size(); ++i) {
    threads.emplace_back([&, i] {
      std::uint64_t sum = 1469598103934665603u;  // FNV-1a
      auto add = [&](const char* data, std::size_t size) {
        for (std::size_t k = 0; k < size; ++k) {
          sum = (sum ^ static_cast<unsigned char>(data[k])) * 1099511628211u;
        }
        sizes[i] += size;
      };
      add(readers[i].start.data(), readers[i].start.size());
      std::vector<char> buffer(1 << 16);
      for (ssize_t n; (n = recv(readers[i].fd, buffer.data(), buffer.size(), 0)) > 0;) {
        add(buffer.data(), static_cast<std::size_t>(n));
      }
      sums[i] = sum;
    });
  }
  for (std::thread& t : threads) t.join();
  for (std::size_t i = 0; i < readers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sizes[i], kFrameBytes);
    EXPECT_EQ(sums[i], sums.front());
    close(readers[i].fd);
  }
  EXPECT_EQ(device.request("terminate").line, "ok");
  EXPECT_TRUE(WIFEXITED(device.waitForExit()));
  // A copy for each would be forty frames more; the one they share is none more than a single
  // screenshot takes. Coarse: the allocator and the GL driver vary a little.
  EXPECT_LT(device.peakRssKb() - alone, 4 * kFrameKb)
      << "peak " << device.peakRssKb() << " KiB with forty readers, " << alone
      << " KiB with one; a frame is " << kFrameKb << " KiB";
}

TEST(ControlBadInput, AScreenshotOfTheLargestScreenReadSlowlyHoldsNobodyUp) {
  // The largest screen the device takes: 4096 x 4096 pixels, a 64 MiB frame.
  IossimSession device;
  device.startProbe(
      {R"(IOSSIM_DEVICE={"name":"Largest","width_pt":4096,"height_pt":4096,"scale":1})"});
  device.waitForStatus(presented);
  constexpr std::size_t kFrameBytes = 4096u * 4096u * 4u;
  ScreenshotReader reader = startScreenshot(device);
  ASSERT_EQ(reader.header, R"(ok {"width":4096,"height":4096})");
  std::string first = reader.start.substr(0, 4);
  std::size_t got = reader.start.size();
  char buffer[1 << 16];
  // Between the reader's sips the device answers every other client, and carries its requests
  // out, long before the frame is all across.
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const std::string reply = replyWithin5s(device, "status\n");
    EXPECT_EQ(reply.rfind("ok {", 0), 0u) << reply;
    EXPECT_EQ(
        replyWithin5s(device, i % 2 ? "appearance light\n" : "appearance dark\n").rfind("ok {", 0),
        0u);
    const ssize_t n = recv(reader.fd, buffer, sizeof buffer, 0);
    ASSERT_GT(n, 0);
    if (first.size() < 4) first += std::string(buffer, static_cast<std::size_t>(n)).substr(0, 4);
    got += static_cast<std::size_t>(n);
  }
  EXPECT_LT(got, kFrameBytes);
  // Then the rest, all of it: the probe's red square at the top-left, white at the far corner.
  std::string last;
  for (ssize_t n; (n = recv(reader.fd, buffer, sizeof buffer, 0)) > 0;) {
    got += static_cast<std::size_t>(n);
    last = (last + std::string(buffer, static_cast<std::size_t>(n)));
    last = last.substr(last.size() > 4 ? last.size() - 4 : 0);
  }
  close(reader.fd);
  EXPECT_EQ(got, kFrameBytes);
  EXPECT_EQ(first.substr(0, 4), std::string("\xff\x00\x00\xff", 4));
  EXPECT_EQ(last, std::string("\xff\xff\xff\xff", 4));
}

}  // namespace
}  // namespace sim::test
