// One request to the device's control socket: a line of words out, one reply line back (and, for
// a screenshot, the pixels after it). Every wait is bounded, so a stuck device costs a timeout,
// never a hung client.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace iossim {

struct Reply {
  bool ok = false;
  std::string body;  // the JSON after "ok ", or the message after "error "
};

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // top row first
};

// Thrown when the device cannot be reached at all (no socket, nobody listening): the caller
// decides whether that means "not running" or "not ready yet".
struct Unreachable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ControlClient {
 public:
  explicit ControlClient(std::string socketPath) : socketPath_(std::move(socketPath)) {}

  // Throws Unreachable if no device answers the connection, Failure on a broken or late reply.
  Reply request(const std::string& line,
                std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
  // Throws Failure with the device's message when it answers `error`.
  Frame screenshot(std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

 private:
  std::string socketPath_;
};

}  // namespace iossim
