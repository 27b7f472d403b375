// One booted hello through a long interleaved run of what a user does to a phone: appearance
// switches, rotations, trips to the home screen, resign/activate (a call, the control centre)
// and bursts of more fingers than the toolkit tracks. Afterwards the app must still be alive,
// quiet and showing exactly the greeting, and its memory must not have crept up.
//
// The requests go straight to the control socket: starting iossim for each of some 14,000
// requests would take far longer than the requests themselves.
#include <gtest/gtest.h>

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
#include "sim/control_client.h"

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

long rssKiB(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

class Soak {
 public:
  explicit Soak(const IossimSession& session) : device_(session.state().socket()) {}

  // Fails the test (not fatally) unless the reply is ok; returns the reply.
  sim::reply::Reply ok(const sim::command::Command& request) {
    sim::reply::Reply reply = sim::reply::Error{"no reply"};
    try {
      reply = device_.request(request, 10s);
    } catch (const std::exception& e) {
      reply = sim::reply::Error{e.what()};
    }
    if (const auto* error = std::get_if<sim::reply::Error>(&reply)) {
      ADD_FAILURE() << "step " << step_ << ": `" << sim::command::encode(request) << "` answered `"
                    << error->message << "`";
      ++failures_;
    }
    return reply;
  }

  sim::DeviceStatus status() {
    const sim::reply::Reply reply = ok(sim::command::Status{});
    const auto* status = std::get_if<sim::DeviceStatus>(&reply);
    return status ? *status : sim::DeviceStatus{};
  }

  // The rotation has reached its end; a new one is refused while one is in progress.
  void awaitTransitionEnd() {
    const bool ended =
        IossimSession::waitUntil([&] { return failures_ > 0 || !status().transitioning; });
    if (!ended) ADD_FAILURE() << "step " << step_ << ": the rotation never completed";
  }

  // No frame for a while: whatever the last change was, it has been drawn.
  void awaitIdle() {
    awaitTransitionEnd();
    std::uint64_t before = status().frames;
    for (int i = 0; i < 100 && failures_ == 0; ++i) {
      std::this_thread::sleep_for(200ms);
      const std::uint64_t now = status().frames;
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
    ok(sim::command::SetAppearance{dark_ ? sim::Appearance::Dark : sim::Appearance::Light});
    const int round = step / 10;
    if (round >= each) return;
    switch (step % 10) {
      case 1: {
        awaitTransitionEnd();
        using O = sim::DeviceOrientation;
        static constexpr std::array<O, 4> kTurns = {O::LandscapeLeft, O::Portrait,
                                                    O::LandscapeRight, O::Portrait};
        orientation_ = kTurns[static_cast<std::size_t>(round % 4)];
        ok(sim::command::Rotate{orientation_});
        break;
      }
      case 3:
        ok(sim::command::Home{});
        ok(sim::command::Launch{});
        break;
      case 5:
        ok(sim::command::Resign{});
        ok(sim::command::Activate{});
        break;
      case 7: {
        const sim::reply::Reply reply = ok(sim::command::Multitouch{kFingersPerBurst});
        const auto* delivered = std::get_if<sim::reply::Delivered>(&reply);
        if (failures_ == 0 && (!delivered || delivered->fingers != kTrackedFingers)) {
          ADD_FAILURE() << "step " << step << ": a burst answered `" << sim::reply::encode(reply)
                        << "`";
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
  sim::DeviceOrientation orientation() const { return orientation_; }

 private:
  sim::ControlClient device_;
  int step_ = 0;
  int failures_ = 0;
  bool dark_ = false;  // the device boots light
  sim::DeviceOrientation orientation_ = sim::DeviceOrientation::Portrait;
};

TEST(Soak, InterleavedUseLeavesTheAppAliveQuietAndOnTheGreeting) {
  const int d = divisor();
  const int steps = kFullAppearanceSwitches / d;
  const int each = kFullEach / d;
  ASSERT_GT(steps, kWarmUpSteps) << "SPRIG_SOAK_DIVISOR leaves no run after the warm-up";

  IossimSession session;
  session.bootApp(HELLO_BUNDLE, "org.sprig.hello");
  ASSERT_FALSE(HasFatalFailure());
  Soak soak(session);
  const int pid = soak.status().pid;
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
  const sim::DeviceStatus status = soak.status();
  EXPECT_EQ(status.state, sim::AppState::Active);
  EXPECT_EQ(status.appearance == sim::Appearance::Dark, soak.dark());
  EXPECT_EQ(status.orientation, soak.orientation());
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

  const bool landscape = soak.orientation() != sim::DeviceOrientation::Portrait;
  const greeting_test::TextBox box = landscape ? greeting_test::expectedTextBox(3.0, 141, 0)
                                               : greeting_test::expectedTextBox(3.0, 0, 141);
  EXPECT_EQ(
      greeting_test::checkGreeting(session.screenshot(), box,
                                   soak.dark() ? greeting_test::kDark : greeting_test::kLight),
      "");
  EXPECT_EQ(test_support::readFile(session.state().stderrLog()), "");
}

}  // namespace
}  // namespace soak_test
