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
  s.appearance = sim::Appearance::Dark;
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
      {command::GetAppearance{}, Appearance{sim::Appearance::Dark}, R"(ok {"appearance":"dark"})"},
      {command::SetAppearance{sim::Appearance::Light}, Appearance{sim::Appearance::Light}, R"(ok {"appearance":"light"})"},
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
      {command::Screenshot{}, "ok [3]", "bad screenshot header"},
      {command::Screenshot{}, "ok {\"width\":3}", "header has no \"height\""},
      {command::Screenshot{}, R"(ok {"width":0,"height":5})", "\"width\" is 0, not a whole"},
      {command::Screenshot{}, R"(ok {"width":5000,"height":5})", "\"width\" is 5000, not"},
      // Numbers beyond what they are read into are errors naming the field, never wrapped or
      // cut to fit: 4294967298 is 2 as a 32-bit int, 2.5 is 2 as any integer.
      {command::Screenshot{}, R"(ok {"width":4294967298,"height":2})", "\"width\" is 4294967298"},
      {command::Screenshot{}, R"(ok {"width":2,"height":2.5})", "\"height\" is 2.5"},
      {command::Screenshot{}, R"(ok {"width":2,"height":-2})", "\"height\" is -2"},
      {command::Multitouch{2}, R"(ok {"delivered":4294967297})", "\"delivered\" is 4294967297"},
      {command::Multitouch{2}, R"(ok {"delivered":-1})", "\"delivered\" is -1"},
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
  // A NUL in the device's line would end the exception's message there.
  try {
    decode(command::Home{}, std::string("oops\0 and more", 14));
    ADD_FAILURE() << "decoded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("oops\\0 and more"), std::string::npos) << e.what();
  }
  EXPECT_EQ(decode(command::Home{}, std::string("error a\0b", 9)), Reply{Error{"a\\0b"}});
  // A bare error still says something.
  EXPECT_EQ(decode(command::Home{}, "error"), Reply{Error{"the device reported an error"}});
}

// Each number of a running app's status, out of its range, fails the decoding naming the field;
// in range at its edges, it is taken.
TEST(ControlReply, StatusNumbersOutOfTheirRangeAreErrorsNamingTheField) {
  struct Number {
    std::string field;
    std::string value;
    bool taken;
  };
  const Number table[] = {
      {"pid", "1e300", false},
      {"pid", "0", false},
      {"pid", "-5", false},
      {"pid", "2147483648", false},
      {"pid", "4242.5", false},
      {"pid", "2147483647", true},
      {"frames", "-1", false},
      {"frames", "18446744073709551616", false},
      {"frames", "7.0", false},
      {"frames", "18446744073709551615", true},
      {"touches", "-3", false},
      {"screen_updates", "1e19", false},
      {"width_px", "4294967298", false},
      {"height_px", "-1", false},
      {"last_present_ns", "9223372036854775808", false},
      {"last_present_ns", "-1", false},
      {"last_present_ns", "9223372036854775807", true},
      {"cpu_ms", "-0.5", false},
      {"first_frame_ms", "-1", false},
      {"first_frame_ms", "0", true},
  };
  for (const Number& n : table) {
    SCOPED_TRACE(n.field + " " + n.value);
    std::string line = encode(Reply{running()});
    const std::string key = "\"" + n.field + "\":";
    const auto at = line.find(key) + key.size();
    line.replace(at, line.find_first_of(",}", at) - at, n.value);
    if (n.taken) {
      EXPECT_NO_THROW(decode(command::Status{}, line));
      continue;
    }
    try {
      decode(command::Status{}, line);
      ADD_FAILURE() << "decoded " << line;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("\"" + n.field + "\" is"), std::string::npos)
          << e.what();
    }
  }
}

}  // namespace
}  // namespace sim::reply
