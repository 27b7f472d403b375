#include "sim/control_reply.h"

#include <gtest/gtest.h>

#include <string>

#include "sim/device_status.h"

namespace sim::reply {
namespace {

DeviceStatus running() {
  DeviceStatus s;
  s.device = "iPhone 14";
  s.state = AppState::Background;
  s.dark = true;
  s.orientation = DeviceOrientation::LandscapeLeft;
  s.pid = 4242;
  s.transitioning = true;
  s.frames = 7;
  s.firstFrameMs = 102.625;
  s.lastPresentNs = 9'000'000'000'123;
  s.cpuMs = 61.25;
  s.screenUpdates = 3;
  s.touches = 11;
  s.notificationDelegateSet = true;
  s.widthPx = 2532;
  s.heightPx = 1170;
  s.lastTransitionEndNs = 8'000'000'000'000;
  return s;
}

struct Case {
  command::Command request;
  Reply reply;
  std::string line;
};

// The line the device writes for each reply, and what a client that sent the request reads.
TEST(ControlReply, EncodesAndDecodesEveryReply) {
  DeviceStatus stopped;
  stopped.device = "iPad (9th generation)";
  const Case table[] = {
      {command::Home{}, Done{}, "ok"},
      {command::Tap{1, 2, 3}, Done{}, "ok"},
      {command::GetAppearance{}, Appearance{true}, R"(ok {"appearance":"dark"})"},
      {command::SetAppearance{false}, Appearance{false}, R"(ok {"appearance":"light"})"},
      {command::Rotate{DeviceOrientation::Portrait}, Rotating{}, "ok {}"},
      {command::Multitouch{12}, Delivered{11}, R"(ok {"delivered":11})"},
      {command::Screenshot{}, Frame{1170, 2532}, R"(ok {"width":1170,"height":2532})"},
      {command::Status{}, stopped,
       R"j(ok {"appearance":"light","device":"iPad (9th generation)","orientation":"portrait",)j"
       R"j("pid":null,"state":"not running"})j"},
      {command::Rotate{DeviceOrientation::LandscapeLeft},
       Error{"a rotation to landscape-left is in progress"},
       "error a rotation to landscape-left is in progress"},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(encode(c.reply), c.line);
    EXPECT_EQ(decode(c.request, c.line), c.reply);
  }
}

TEST(ControlReply, TheStatusOfARunningAppSurvivesItsEncoding) {
  const DeviceStatus s = running();
  const std::string line = encode(Reply{s});
  EXPECT_EQ(line.rfind(R"(ok {"appearance":"dark","cpu_ms":61.25,"device":"iPhone 14",)", 0), 0u)
      << line;
  EXPECT_NE(line.find(R"("last_trait_change_ns":null)"), std::string::npos) << line;
  EXPECT_EQ(decode(command::Status{}, line), Reply{s});
}

TEST(ControlReply, ABrokenOrUnexpectedReplyIsAnErrorNamingIt) {
  struct Bad {
    command::Command request;
    std::string line;
    const char* messagePart;
  };
  const Bad table[] = {
      {command::Home{}, "", "neither ok nor error"},
      {command::Home{}, "okay", "neither ok nor error"},
      {command::Home{}, "ok {}", "is not the one it gets"},
      {command::GetAppearance{}, "ok", "is not the one it gets"},
      {command::GetAppearance{}, R"(ok {"appearance":"dim"})", "is not the one it gets"},
      {command::Multitouch{2}, R"(ok {"delivered":"two"})", "is not the one it gets"},
      {command::Rotate{}, "ok [", "is not the one it gets"},
      {command::Screenshot{}, "ok {\"width\":3}", "bad screenshot header"},
      {command::Screenshot{}, R"(ok {"width":0,"height":5})", "impossible size 0x5"},
      {command::Screenshot{}, R"(ok {"width":5000,"height":5})", "impossible size 5000x5"},
      {command::Status{}, "ok {}", "bad status: the status has no \"device\""},
      {command::Status{}, R"(ok {"device":"X","state":"asleep","appearance":"dark"})",
       "\"asleep\""},
      {command::Status{},
       R"(ok {"device":"X","state":"active","appearance":"dark","orientation":"portrait"})",
       "no \"pid\""},
  };
  for (const Bad& b : table) {
    SCOPED_TRACE(b.line);
    try {
      decode(b.request, b.line);
      ADD_FAILURE() << "decoded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(b.messagePart), std::string::npos) << e.what();
    }
  }
  // A bare error still says something.
  EXPECT_EQ(decode(command::Home{}, "error"), Reply{Error{"the device reported an error"}});
}

}  // namespace
}  // namespace sim::reply
