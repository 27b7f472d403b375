// A client of the device's control socket: one connection per request, a request line out, its
// reply back (and, for a screenshot, the pixels after it). Every wait is bounded, so a stuck
// device costs a timeout, never a hung client. iossim, the tests and the benchmarks all speak to
// the device through this one class.
#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sim/control_command.h"
#include "sim/control_reply.h"
#include "sim/frame_bytes.h"

namespace sim {

// Thrown when no device answers the connection (no socket, nobody listening): the caller decides
// whether that means "not running" or "not ready yet".
struct ControlUnreachable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A broken, late or unexpected reply, or a screenshot the device refused.
struct ControlFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The device took longer than the request's timeout.
struct ControlTimeout : ControlFailure {
  using ControlFailure::ControlFailure;
};

// What came back for bytes sent as they are.
struct RawReply {
  std::string line;     // the first line, without its '\n' (all of it when there is no '\n')
  std::string payload;  // what followed the line until the device closed the connection
};

class ControlClient {
 public:
  explicit ControlClient(std::string socketPath) : socketPath_(std::move(socketPath)) {}

  // The device's reply to `command`, decoded: an Error is a reply like the others. Throws
  // ControlUnreachable or ControlFailure.
  reply::Reply request(const command::Command& command,
                       std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
  // The last presented frame, with the system's bars if `request` asks for them. Throws
  // ControlFailure with the device's message when it refuses, and when its pixels are not the
  // number its header announced (fewer, or more).
  ScreenFrame screenshot(command::Screenshot request = {},
                         std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
  // Sends `bytes` as they are, whatever they hold (a request that is no command, a partial
  // one), shuts the sending side when `endSending`, and reads until the device closes the
  // connection. Throws ControlUnreachable, or ControlFailure when the device takes longer than
  // `timeout`.
  RawReply exchange(std::string_view bytes, bool endSending = false,
                    std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

 private:
  std::string socketPath_;
};

}  // namespace sim
