// Touches: what iossim's touch, drag and multitouch deliver to the app, and what status counts.
// The device's own rules (eleven fingers at most, the points it takes, holds on its clock,
// cancellation) are tested in process (tests/sim/device_test.cpp); here, each gesture's path
// through iossim and the real process.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "iossim_session.h"

namespace device_test {
namespace {

using test_support::IossimSession;
using test_support::Result;
using Lines = std::vector<std::string>;

// Fingers per phase over the "touches N phase..." lines after the first `seen` callbacks.
std::map<std::string, int> phasesAfter(const IossimSession& s, size_t seen) {
  std::map<std::string, int> count;
  Lines calls = s.callbacks();
  for (size_t i = seen; i < calls.size(); ++i) {
    std::istringstream words(calls[i]);
    std::string word;
    words >> word >> word;  // "touches", N
    while (words >> word) ++count[word];
  }
  return count;
}

TEST(Input, GesturesReachTheAppAsTouchPhases) {
  struct Case {
    std::vector<std::string> command;
    int began, ended;
    bool moves;
  };
  const Case cases[] = {
      {{"touch", "100", "200"}, 1, 1, false},
      {{"touch", "booted", "10.5", "20.25", "--hold", "120"}, 1, 1, false},
      {{"drag", "50", "100", "300", "600"}, 1, 1, true},
      {{"multitouch", "3"}, 3, 3, false},
  };
  IossimSession s;
  s.bootProbe();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command[0] + " " + c.command[1]);
    size_t seen = s.callbacks().size();
    long touchesBefore = s.status()["touches"].get<long>();
    Result r = s.iossim(c.command);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The reply comes when the gesture is over: every phase has been delivered.
    auto phases = phasesAfter(s, seen);
    EXPECT_EQ(phases["began"], c.began);
    EXPECT_EQ(phases["ended"], c.ended);
    EXPECT_EQ(phases["cancelled"], 0);
    EXPECT_EQ(phases["moved"] > 0, c.moves);
    EXPECT_GT(s.status()["touches"].get<long>(), touchesBefore);
  }
}

TEST(Input, TouchesInTheBackgroundAreRefused) {
  IossimSession s;
  s.bootProbe();
  ASSERT_EQ(s.iossim({"home"}).exitCode, 0);
  size_t seen = s.callbacks().size();
  for (const std::vector<std::string>& gesture : {std::vector<std::string>{"touch", "10", "10"},
                                                  {"drag", "1", "1", "9", "9"},
                                                  {"multitouch", "2"}}) {
    SCOPED_TRACE(gesture[0]);
    Result r = s.iossim(gesture);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("background"), std::string::npos) << r.err;
  }
  EXPECT_TRUE(phasesAfter(s, seen).empty());
  EXPECT_EQ(s.status()["touches"], 0);
}

}  // namespace
}  // namespace device_test
