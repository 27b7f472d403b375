#include "sim/control_command.h"

#include <gtest/gtest.h>

#include <string>

namespace sim::command {
namespace {

struct Good {
  const char* line;
  Command expected;
};

// Each line is also how a client writes its command.
TEST(ControlCommand, ParsesAndEncodesEveryCommand) {
  const Good table[] = {
      {"status", Status{}},
      {"appearance", GetAppearance{}},
      {"appearance dark", SetAppearance{Appearance::Dark}},
      {"appearance light", SetAppearance{Appearance::Light}},
      {"appearance dark wait", SetAppearance{Appearance::Dark, true}},
      {"rotate landscape-left wait", Rotate{DeviceOrientation::LandscapeLeft, true}},
      {"rotate portrait", Rotate{DeviceOrientation::Portrait}},
      {"rotate landscape-left", Rotate{DeviceOrientation::LandscapeLeft}},
      {"rotate landscape-right", Rotate{DeviceOrientation::LandscapeRight}},
      {"home", Home{}},
      {"launch", Launch{}},
      {"resign", Resign{}},
      {"activate", Activate{}},
      {"foreground", Foreground{}},
      {"foreground wait", Foreground{true}},
      {"terminate", Terminate{}},
      {"touch 10 20 0", Tap{10, 20, 0}},
      {"touch 0.5 843.75 60000", Tap{0.5, 843.75, 60000}},
      // Bounds depend on the screen in force, so the parser lets negative points through.
      {"touch -1 5 10", Tap{-1, 5, 10}},
      {"drag 1 2 3.5 4", Drag{1, 2, 3.5, 4}},
      {"multitouch 1", Multitouch{1}},
      {"multitouch 100", Multitouch{100}},
      {"screenshot", Screenshot{}},
      {"screenshot system-bars", Screenshot{true}},
  };
  for (const Good& g : table) {
    SCOPED_TRACE(g.line);
    auto result = parse(g.line);
    ASSERT_TRUE(std::holds_alternative<Command>(result)) << std::get<ParseError>(result).message;
    EXPECT_EQ(std::get<Command>(result), g.expected);
    EXPECT_EQ(encode(g.expected), g.line);
  }
}

TEST(ControlCommand, NumbersSurviveTheirEncoding) {
  const Command table[] = {
      Tap{0.1, 1.0 / 3, 0},
      Tap{-0.0, 1e-300, 60000},
      Drag{844.0 - 1e-13, 1e15, 5e-324, 389.99999999999994},
  };
  for (const Command& c : table) {
    SCOPED_TRACE(encode(c));
    auto result = parse(encode(c));
    ASSERT_TRUE(std::holds_alternative<Command>(result)) << std::get<ParseError>(result).message;
    EXPECT_EQ(std::get<Command>(result), c);
  }
}

struct Bad {
  std::string line;
  const char* messagePart;
};

TEST(ControlCommand, RejectsMalformedRequestsWithAReason) {
  const Bad table[] = {
      {"", "empty request"},
      {" ", "single spaces"},
      {"status ", "single spaces"},
      {" status", "single spaces"},
      {"touch  1 2 3", "single spaces"},
      {"status\r", "non-printable"},
      {std::string("sta\0tus", 7), "non-printable"},
      {"st\xc3\xa4tus", "non-printable"},
      {"STATUS", "unknown command \"STATUS\""},
      {"reboot", "unknown command"},
      {"status now", "takes no arguments"},
      {"home 1", "takes no arguments"},
      {"screenshot f.png", "unknown screenshot option \"f.png\"; use system-bars"},
      {"screenshot system-bar", "unknown screenshot option"},
      {"screenshot SYSTEM-BARS", "unknown screenshot option"},
      {"screenshot system-bars system-bars", "usage: screenshot [system-bars]"},
      {"appearance dim", "unknown appearance"},
      {"appearance dark light", "usage: appearance"},
      {"appearance dark wait wait", "usage: appearance"},
      {"rotate portrait soon", "usage: rotate"},
      {"foreground now", "usage: foreground [wait]"},
      {"foreground wait wait", "usage: foreground"},
      {"rotate", "usage: rotate"},
      {"rotate upside-down", "unknown orientation"},
      {"touch 1 2", "usage: touch X Y MS"},
      {"touch 1 2 3 4", "usage: touch"},
      {"touch x 2 3", "X is not a number"},
      {"touch 1 2y 3", "Y is not a number"},
      {"touch nan 2 3", "X is not a number"},
      {"touch inf 2 3", "X is not a number"},
      {"touch 1e999 2 3", "X is not a number"},
      {"touch 1 2 1.5", "MS is not a whole number"},
      {"touch 1 2 -1", "must not be negative"},
      {"touch 1 2 60001", "at most 60000"},
      {"touch 1 2 99999999999999999999", "MS is not a whole number"},
      {"drag 1 2 3", "usage: drag"},
      {"drag 1 2 3 four", "Y2 is not a number"},
      {"multitouch", "usage: multitouch"},
      {"multitouch 0", "between 1 and 100"},
      {"multitouch 101", "between 1 and 100"},
      {"multitouch 2.0", "N is not a whole number"},
  };
  for (const Bad& b : table) {
    SCOPED_TRACE(b.line);
    auto result = parse(b.line);
    ASSERT_TRUE(std::holds_alternative<ParseError>(result));
    const std::string& message = std::get<ParseError>(result).message;
    EXPECT_NE(message.find(b.messagePart), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace sim::command
