// The requests of the device's control socket, and their parser: one line of words separated
// by single spaces (without its '\n') becomes a command or a one-line error message. Pure, so
// that every malformed request can be tested without a device.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "sim/orientation.h"

namespace sim::command {

struct Status {};
struct GetAppearance {};
struct SetAppearance {
  bool dark = false;
};
struct Rotate {
  DeviceOrientation to = DeviceOrientation::Portrait;
};
struct Home {};      // resign active, then enter the background
struct Launch {};    // back to the foreground, active
struct Resign {};    // resign active, staying in the foreground
struct Activate {};  // become active again from inactive
struct Terminate {};
struct Tap {            // "touch X Y MS"
  double x = 0, y = 0;  // points
  int holdMs = 0;
};
struct Drag {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct Multitouch {
  int fingers = 1;
};
struct Screenshot {};

using Command = std::variant<Status, GetAppearance, SetAppearance, Rotate, Home, Launch, Resign,
                             Activate, Terminate, Tap, Drag, Multitouch, Screenshot>;

// Bounds that keep one request from occupying the device for long.
constexpr int kMaxHoldMs = 60000;
constexpr int kMaxFingers = 100;

struct ParseError {
  std::string message;
};

std::variant<Command, ParseError> parse(std::string_view line);

}  // namespace sim::command
