// A wait holds the test until its condition holds, and fails the test when its time runs out:
// a test that waits for a frame that never comes cannot pass.
#include "wait_until.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>

namespace test_support {
namespace {

using namespace std::chrono_literals;

TEST(WaitUntil, ReturnsOnceTheConditionHolds) {
  int polls = 0;
  EXPECT_TRUE(waitUntil([&] { return ++polls == 3; }, 10s));
  EXPECT_EQ(polls, 3);
}

TEST(WaitUntil, FailsTheTestWhenItsTimeRunsOut) {
  bool result = true;
  EXPECT_NONFATAL_FAILURE(result = waitUntil([] { return false; }, 50ms),
                          "what this waited for did not come within 50 ms");
  EXPECT_FALSE(result);
}

}  // namespace
}  // namespace test_support
