// The requests of the device's control socket: one line of words separated by single spaces
// (without its '\n'). The device parses a line into a command or a one-line error message; a
// client encodes a command into its line. Pure, so that every malformed request can be tested
// without a device, and parse(encode(command)) gives every command back as it was.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "sim/words.h"

namespace sim::command {

// Each request is a type, named once (kName), with its arguments as fields. The table of
// requests (requests(), below) says how each name is used and parsed; encode() writes a command
// back as its line; the device's handler is an exhaustive visit of Command, so a request added
// here does not compile until the device carries it out.

// Requests without arguments.
struct Status {
  static constexpr std::string_view kName = "status";
  friend bool operator==(const Status&, const Status&) = default;
};
struct GetAppearance {
  static constexpr std::string_view kName = "appearance";
  friend bool operator==(const GetAppearance&, const GetAppearance&) = default;
};
struct Home {  // resign active, then enter the background
  static constexpr std::string_view kName = "home";
  friend bool operator==(const Home&, const Home&) = default;
};
struct Launch {  // back to the foreground, active
  static constexpr std::string_view kName = "launch";
  friend bool operator==(const Launch&, const Launch&) = default;
};
struct Resign {  // resign active, staying in the foreground
  static constexpr std::string_view kName = "resign";
  friend bool operator==(const Resign&, const Resign&) = default;
};
struct Activate {  // become active again from inactive
  static constexpr std::string_view kName = "activate";
  friend bool operator==(const Activate&, const Activate&) = default;
};
struct Terminate {
  static constexpr std::string_view kName = "terminate";
  friend bool operator==(const Terminate&, const Terminate&) = default;
};

// With `untilShown` ("wait" after the arguments), the reply comes once the screen shows what
// the request did: after the app's first frame that follows it (for a turn, the first frame
// of the new shape), at once when there is nothing to show (the app in the background, or
// nothing changed that has not been shown).
struct SetAppearance {
  static constexpr std::string_view kName = "appearance";
  Appearance to = Appearance::Light;
  bool untilShown = false;
  friend bool operator==(const SetAppearance&, const SetAppearance&) = default;
};
struct Rotate {
  static constexpr std::string_view kName = "rotate";
  DeviceOrientation to = DeviceOrientation::Portrait;
  bool untilShown = false;
  friend bool operator==(const Rotate&, const Rotate&) = default;
};
// To the foreground, active, from whatever state the app is in (launch from the background,
// activate from inactive, nothing when active): iossim's launch of an app that runs. Asked to
// wait, it is answered once the screen shows the app as it now is: its first frame, or a frame
// of the appearance and orientation now in force (the turn in progress over) when the last one
// presented was of others; at once when the last frame shows that already.
struct Foreground {
  static constexpr std::string_view kName = "foreground";
  bool untilShown = false;
  friend bool operator==(const Foreground&, const Foreground&) = default;
};
struct Tap {  // "touch X Y MS"
  static constexpr std::string_view kName = "touch";
  double x = 0, y = 0;  // points
  int holdMs = 0;
  friend bool operator==(const Tap&, const Tap&) = default;
};
struct Drag {
  static constexpr std::string_view kName = "drag";
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  friend bool operator==(const Drag&, const Drag&) = default;
};
struct Multitouch {
  static constexpr std::string_view kName = "multitouch";
  int fingers = 1;
  friend bool operator==(const Multitouch&, const Multitouch&) = default;
};
// "screenshot": the app's last presented frame; "screenshot system-bars": with the status bar
// and home indicator the system draws over it.
struct Screenshot {
  static constexpr std::string_view kName = "screenshot";
  bool systemBars = false;
  friend bool operator==(const Screenshot&, const Screenshot&) = default;
};

using Command = std::variant<Status, GetAppearance, SetAppearance, Rotate, Home, Launch, Resign,
                             Activate, Foreground, Terminate, Tap, Drag, Multitouch, Screenshot>;

// Bounds that keep one request from occupying the device for long.
constexpr int kMaxHoldMs = 60000;
constexpr int kMaxFingers = 100;

struct ParseError {
  std::string message;
};

using Parsed = std::variant<Command, ParseError>;

// One name of the protocol: how it is used, and how the words after it become its command.
struct Request {
  std::string_view name;
  std::string_view usage;
  Parsed (*parse)(std::span<const std::string_view> args, const Request& self);
};

// Every request name, in the order the device's documentation lists them.
std::span<const Request> requests();

Parsed parse(std::string_view line);

// The request line of `command`, without its '\n'. Numbers are written in their shortest form
// that reads back as the same value.
std::string encode(const Command& command);

}  // namespace sim::command
