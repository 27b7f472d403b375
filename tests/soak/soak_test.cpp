// One booted hello through a long interleaved run of what a user does to a phone: appearance
// switches, rotations, trips to the home screen, resign/activate (a call, the control centre)
// and bursts of more fingers than the toolkit tracks. Afterwards the app must still be alive,
// quiet and showing exactly the greeting, and its memory must not have crept up.
//
// The requests go straight to the control socket: starting iossim for each of some 14,000
// requests would take far longer than the requests themselves.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "greeting_check.h"
#include "iossim_session.h"

namespace soak_test {
namespace {

using test_support::IossimSession;
using namespace std::chrono_literals;

// The full run; the environment's SPRIG_SOAK_DIVISOR (default 50, 1 for the full run) divides it.
constexpr int kFullAppearanceSwitches = 10000;
constexpr int kFullEach = 1000;  // rotations, home/launch, resign/activate, touch bursts
constexpr int kFingersPerBurst = 12;
constexpr int kTrackedFingers = 11;
// Steps before the first RSS reading: every orientation, both appearances and each other
// action a few times, so caches and pools have reached their working size.
constexpr int kWarmUpSteps = 40;
constexpr long kMaxRssGrowthKiB = 2 * 1024;

int divisor() {
  const char* text = std::getenv("SPRIG_SOAK_DIVISOR");
  if (!text || !*text) return 50;
  const int d = std::atoi(text);
  return d >= 1 ? d : 50;
}

// One request on a connection of its own, as the device serves them; the reply without its
// newline, or "" when the device did not answer.
std::string request(const std::string& socketPath, const std::string& line) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return "";
  const timeval timeout{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  std::string reply;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string text = line + "\n";
    if (send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size())) {
      char buffer[4096];
      for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
        reply.append(buffer, static_cast<std::size_t>(n));
    }
  }
  close(fd);
  if (!reply.empty() && reply.back() == '\n') reply.pop_back();
  return reply;
}

long rssKiB(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

class Soak {
 public:
  explicit Soak(const IossimSession& session) : socket_(session.state().socket()) {}

  // Fails the test (not fatally) unless the reply starts with "ok"; returns the reply.
  std::string ok(const std::string& line) {
    const std::string reply = request(socket_, line);
    if (reply.rfind("ok", 0) != 0) {
      ADD_FAILURE() << "step " << step_ << ": `" << line << "` answered `" << reply << "`";
      ++failures_;
    }
    return reply;
  }

  nlohmann::json status() {
    const std::string reply = ok("status");
    try {
      return nlohmann::json::parse(reply.substr(reply.find(' ') + 1));
    } catch (const std::exception&) {
      return nlohmann::json::object();
    }
  }

  // The rotation has reached its end; a new one is refused while one is in progress.
  void awaitTransitionEnd() {
    const bool ended = IossimSession::waitUntil([&] {
      const nlohmann::json s = status();
      return failures_ > 0 || !s.value("transitioning", true);
    });
    if (!ended) ADD_FAILURE() << "step " << step_ << ": the rotation never completed";
  }

  // No frame for a while: whatever the last change was, it has been drawn.
  void awaitIdle() {
    awaitTransitionEnd();
    int before = status().value("frames", -1);
    for (int i = 0; i < 100 && failures_ == 0; ++i) {
      std::this_thread::sleep_for(200ms);
      const int now = status().value("frames", -1);
      if (now == before) return;
      before = now;
    }
    ADD_FAILURE() << "the app kept drawing after the last change";
  }

  // The step'th action of the interleaved run: an appearance switch each time, and every tenth
  // step in turn a rotation, a home/launch cycle, a resign/activate cycle or a touch burst.
  void doStep(int step, int each) {
    step_ = step;
    dark_ = !dark_;
    ok(std::string("appearance ") + (dark_ ? "dark" : "light"));
    const int round = step / 10;
    if (round >= each) return;
    switch (step % 10) {
      case 1: {
        awaitTransitionEnd();
        static constexpr std::array<const char*, 4> kTurns = {"landscape-left", "portrait",
                                                              "landscape-right", "portrait"};
        orientation_ = kTurns[static_cast<std::size_t>(round % 4)];
        ok(std::string("rotate ") + orientation_);
        break;
      }
      case 3:
        ok("home");
        ok("launch");
        break;
      case 5:
        ok("resign");
        ok("activate");
        break;
      case 7: {
        const std::string reply = ok("multitouch " + std::to_string(kFingersPerBurst));
        if (reply != "ok {\"delivered\":" + std::to_string(kTrackedFingers) + "}" && failures_ == 0) {
          ADD_FAILURE() << "step " << step << ": a burst answered `" << reply << "`";
          ++failures_;
        }
        break;
      }
      default:
        break;
    }
  }

  int failures() const { return failures_; }
  bool dark() const { return dark_; }
  const std::string& orientation() const { return orientation_; }

 private:
  std::string socket_;
  int step_ = 0;
  int failures_ = 0;
  bool dark_ = false;  // the device boots light
  std::string orientation_ = "portrait";
};

TEST(Soak, InterleavedUseLeavesTheAppAliveQuietAndOnTheGreeting) {
  const int d = divisor();
  const int steps = kFullAppearanceSwitches / d;
  const int each = kFullEach / d;
  ASSERT_GT(steps, kWarmUpSteps) << "SPRIG_SOAK_DIVISOR leaves no run after the warm-up";

  IossimSession session;
  const test_support::Result boot = session.iossim({"boot", HELLO_BINARY});
  ASSERT_EQ(boot.exitCode, 0) << boot.err;
  Soak soak(session);
  const int pid = soak.status().value("pid", 0);
  ASSERT_GT(pid, 0);

  int step = 0;
  for (; step < kWarmUpSteps && soak.failures() == 0; ++step) soak.doStep(step, each);
  soak.awaitIdle();
  const long rssBefore = rssKiB(pid);
  ASSERT_GT(rssBefore, 0);

  for (; step < steps && soak.failures() == 0; ++step) soak.doStep(step, each);
  ASSERT_EQ(soak.failures(), 0);
  soak.awaitIdle();

  ASSERT_TRUE(test_support::processAlive(pid));
  const nlohmann::json status = soak.status();
  EXPECT_EQ(status.value("state", ""), "active");
  EXPECT_EQ(status.value("appearance", ""), soak.dark() ? "dark" : "light");
  EXPECT_EQ(status.value("orientation", ""), soak.orientation());
  const long growth = rssKiB(pid) - rssBefore;
  RecordProperty("rss_before_kib", std::to_string(rssBefore));
  RecordProperty("rss_growth_kib", std::to_string(growth));
  std::cout << "soak: " << steps << " steps, RSS " << rssBefore << " KiB after the warm-up, "
            << growth << " KiB growth" << std::endl;
  // A sanitizer's allocator holds freed memory back on purpose (ASan's quarantine) and keeps
  // shadow memory of its own, so the bound only means something in a plain build.
  if (std::string(SOAK_SANITIZER).empty()) {
    EXPECT_LT(growth, kMaxRssGrowthKiB) << "RSS went from " << rssBefore << " KiB";
  }

  const bool landscape = soak.orientation() != "portrait";
  const greeting_test::TextBox box = landscape ? greeting_test::expectedTextBox(3.0, 141, 0)
                                               : greeting_test::expectedTextBox(3.0, 0, 141);
  EXPECT_EQ(greeting_test::checkGreeting(session.screenshot(), box,
                                         soak.dark() ? greeting_test::kDark : greeting_test::kLight),
            "");
  EXPECT_EQ(test_support::readFile(session.state().stderrLog()), "");
}

}  // namespace
}  // namespace soak_test
