/*
 * Checks FrameRequests alone, with plain nanosecond times: only one request is pending at a time,
 * a request is due when made unless a frame fired within the last interval, then it is held until
 * that interval ends, and requestNow never moves a request already pending.
 */
#include "frame_requests.h"

#include <gtest/gtest.h>

#include <optional>

namespace sprig {
namespace {

using std::chrono::nanoseconds;
constexpr nanoseconds kInterval = FrameRequests::kInterval;

// 16,666,666 ns is 1/60 s cut down to whole nanoseconds.
TEST(FrameRequests, TheIntervalIsASixtiethOfASecond) { EXPECT_EQ(kInterval.count(), 16'666'666); }

TEST(FrameRequests, TheFirstRequestIsDueAtOnce) {
  FrameRequests requests;
  EXPECT_FALSE(requests.deadline());
  // No frame has fired yet, so nothing holds the request back, and it is due at the time it was
  // made.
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
  // The frame fired at 1000 ns, so the request made at 2000 ns waits until 1000 + 16,666,666 =
  // 16,667,666 ns.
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
  // The request at 10 ns is held to kInterval after the frame at 0, and the later requests do not
  // move it, not even the one past that time.
  EXPECT_EQ(requests.deadline(), kInterval);
  EXPECT_TRUE(requests.fire(kInterval * 5));
  EXPECT_FALSE(requests.fire(kInterval * 5)) << "three requests made one";
}

TEST(FrameRequests, ALateRequestIsDueWhenMade) {
  FrameRequests requests;
  requests.request(nanoseconds(0));
  ASSERT_TRUE(requests.fire(nanoseconds(0)));
  // By 10 intervals after the last frame, that frame's interval is long over, so nothing holds the
  // request back.
  requests.request(kInterval * 10);
  EXPECT_EQ(requests.deadline(), kInterval * 10);
}

// Becoming visible asks for a frame at once, but never moves one already asked for: two
// requests then stay an interval apart.
TEST(FrameRequests, RequestNowIsDueAtOnceUnlessOneIsPending) {
  struct Case {
    const char* name;
    std::optional<nanoseconds> pendingAt;  // made by request() after a frame fired at 0
    nanoseconds now;
    nanoseconds due;
  };
  const Case cases[] = {
      {"none pending: at once, within the last frame's interval", std::nullopt, nanoseconds(200),
       nanoseconds(200)},
      {"pending later than now: kept, not pulled forward", nanoseconds(100), nanoseconds(200),
       kInterval},
      {"pending and overdue: kept", kInterval * 2, kInterval * 3, kInterval * 2},
  };
  for (const Case& c : cases) {
    FrameRequests requests;
    requests.request(nanoseconds(0));
    ASSERT_TRUE(requests.fire(nanoseconds(0)));
    // A pending request comes from request(), so it is already held to the interval before
    // requestNow is called.
    if (c.pendingAt) requests.request(*c.pendingAt);
    requests.requestNow(c.now);
    EXPECT_EQ(requests.deadline(), c.due) << c.name;
    EXPECT_FALSE(requests.fire(c.due - nanoseconds(1))) << c.name;
    EXPECT_TRUE(requests.fire(c.due)) << c.name;
    EXPECT_FALSE(requests.deadline()) << c.name << ": one request, not two";
  }
}
}  // namespace
}  // namespace sprig
