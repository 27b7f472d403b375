#include "frame_requests.h"

#include <gtest/gtest.h>

namespace sprig {
namespace {

using std::chrono::nanoseconds;
constexpr nanoseconds kInterval = FrameRequests::kInterval;

TEST(FrameRequests, TheIntervalIsASixtiethOfASecond) { EXPECT_EQ(kInterval.count(), 16'666'666); }

TEST(FrameRequests, TheFirstRequestIsDueAtOnce) {
  FrameRequests requests;
  EXPECT_FALSE(requests.deadline());
  requests.request(nanoseconds(500));
  EXPECT_EQ(requests.deadline(), nanoseconds(500));
  EXPECT_TRUE(requests.fire(nanoseconds(500)));
  EXPECT_FALSE(requests.deadline());
  EXPECT_FALSE(requests.fire(nanoseconds(500)));
}

TEST(FrameRequests, AnotherRequestWaitsOutTheInterval) {
  FrameRequests requests;
  requests.request(nanoseconds(0));
  ASSERT_TRUE(requests.fire(nanoseconds(1000)));
  requests.request(nanoseconds(2000));
  EXPECT_EQ(requests.deadline(), nanoseconds(1000) + kInterval);
  EXPECT_FALSE(requests.fire(nanoseconds(1000) + kInterval - nanoseconds(1)));
  EXPECT_TRUE(requests.fire(nanoseconds(1000) + kInterval));
}

TEST(FrameRequests, OnlyOneIsPending) {
  FrameRequests requests;
  requests.request(nanoseconds(0));
  ASSERT_TRUE(requests.fire(nanoseconds(0)));
  requests.request(nanoseconds(10));
  requests.request(nanoseconds(20));
  requests.request(kInterval * 3);
  EXPECT_EQ(requests.deadline(), kInterval);
  EXPECT_TRUE(requests.fire(kInterval * 5));
  EXPECT_FALSE(requests.fire(kInterval * 5)) << "three requests made one";
}

TEST(FrameRequests, ALateRequestIsDueWhenMade) {
  FrameRequests requests;
  requests.request(nanoseconds(0));
  ASSERT_TRUE(requests.fire(nanoseconds(0)));
  requests.request(kInterval * 10);
  EXPECT_EQ(requests.deadline(), kInterval * 10);
}

TEST(FrameRequests, RequestNowBringsThePendingOneForward) {
  FrameRequests requests;
  requests.request(nanoseconds(0));
  ASSERT_TRUE(requests.fire(nanoseconds(0)));
  requests.request(nanoseconds(100));
  requests.requestNow(nanoseconds(200));
  EXPECT_EQ(requests.deadline(), nanoseconds(200));
  requests.requestNow(nanoseconds(300));
  EXPECT_EQ(requests.deadline(), nanoseconds(200)) << "never pushed back";
  EXPECT_TRUE(requests.fire(nanoseconds(200)));
  EXPECT_FALSE(requests.deadline());
}

}  // namespace
}  // namespace sprig
