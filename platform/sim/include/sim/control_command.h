// The requests of the device's control socket: one line of words separated by single spaces
// (without its '\n'). The device parses a line into a command or a one-line error message; a
// client encodes a command into its line. Pure, so that every malformed request can be tested
// without a device, and parse(encode(command)) gives every command back as it was.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "sim/orientation.h"

namespace sim::command {

// Requests without arguments.
struct Status {
  friend bool operator==(const Status&, const Status&) = default;
};
struct GetAppearance {
  friend bool operator==(const GetAppearance&, const GetAppearance&) = default;
};
struct Home {  // resign active, then enter the background
  friend bool operator==(const Home&, const Home&) = default;
};
struct Launch {  // back to the foreground, active
  friend bool operator==(const Launch&, const Launch&) = default;
};
struct Resign {  // resign active, staying in the foreground
  friend bool operator==(const Resign&, const Resign&) = default;
};
struct Activate {  // become active again from inactive
  friend bool operator==(const Activate&, const Activate&) = default;
};
struct Terminate {
  friend bool operator==(const Terminate&, const Terminate&) = default;
};

struct SetAppearance {
  bool dark = false;
  friend bool operator==(const SetAppearance&, const SetAppearance&) = default;
};
struct Rotate {
  DeviceOrientation to = DeviceOrientation::Portrait;
  friend bool operator==(const Rotate&, const Rotate&) = default;
};
struct Tap {            // "touch X Y MS"
  double x = 0, y = 0;  // points
  int holdMs = 0;
  friend bool operator==(const Tap&, const Tap&) = default;
};
struct Drag {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  friend bool operator==(const Drag&, const Drag&) = default;
};
struct Multitouch {
  int fingers = 1;
  friend bool operator==(const Multitouch&, const Multitouch&) = default;
};
// "screenshot": the app's last presented frame; "screenshot system-bars": with the status bar
// and home indicator the system draws over it.
struct Screenshot {
  bool systemBars = false;
  friend bool operator==(const Screenshot&, const Screenshot&) = default;
};

using Command = std::variant<Status, GetAppearance, SetAppearance, Rotate, Home, Launch, Resign,
                             Activate, Terminate, Tap, Drag, Multitouch, Screenshot>;

// Bounds that keep one request from occupying the device for long.
constexpr int kMaxHoldMs = 60000;
constexpr int kMaxFingers = 100;

struct ParseError {
  std::string message;
};

std::variant<Command, ParseError> parse(std::string_view line);

// The request line of `command`, without its '\n'. Numbers are written in their shortest form
// that reads back as the same value.
std::string encode(const Command& command);

}  // namespace sim::command
