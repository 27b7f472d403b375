#include "control_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "errors.h"
#include "sim/device_type.h"

namespace iossim {

namespace {

using Clock = std::chrono::steady_clock;

// Owns the connection for one request.
class Connection {
 public:
  Connection(const std::string& path, Clock::time_point deadline) : deadline_(deadline) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof(addr.sun_path))
      throw Failure("the socket path " + path + " is too long");
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw Failure(std::string("cannot create a socket: ") + std::strerror(errno));
    // A unix connect blocks only while the listen queue is full; the send timeout bounds it.
    timeval tv{2, 0};
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      int err = errno;
      close(fd_);
      fd_ = -1;
      if (err == EAGAIN || err == ETIMEDOUT)
        throw Failure("the device did not accept the connection in time");
      throw Unreachable(std::strerror(err));
    }
  }
  ~Connection() {
    if (fd_ >= 0) close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void send(const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
      ssize_t n = ::send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw Failure(std::string("cannot send to the device: ") + std::strerror(errno));
      done += static_cast<size_t>(n);
    }
  }

  std::string readLine() {
    std::string line;
    for (;;) {
      auto newline = buffer_.find('\n');
      if (newline != std::string::npos) {
        line = buffer_.substr(0, newline);
        buffer_.erase(0, newline + 1);
        return line;
      }
      // A reply line is short; a device that streams without a newline is broken.
      if (buffer_.size() > (1u << 20)) throw Failure("the device sent an overlong reply");
      if (!fill()) {
        throw Failure(buffer_.empty() ? "the device closed the connection without a reply"
                                      : "the device's reply was cut off");
      }
    }
  }

  void readExactly(std::uint8_t* out, size_t size) {
    size_t done = std::min(size, buffer_.size());
    std::memcpy(out, buffer_.data(), done);
    buffer_.erase(0, done);
    while (done < size) {
      waitReadable();
      ssize_t n = ::read(fd_, out + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw Failure(std::string("cannot read from the device: ") + std::strerror(errno));
      if (n == 0) throw Failure("the device's screenshot was cut off");
      done += static_cast<size_t>(n);
    }
  }

 private:
  void waitReadable() {
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
      if (left.count() <= 0) throw Failure("the device did not answer in time");
      pollfd p{fd_, POLLIN, 0};
      int r = poll(&p, 1, static_cast<int>(left.count()) + 1);
      if (r > 0) return;
      if (r < 0 && errno != EINTR)
        throw Failure(std::string("cannot wait for the device: ") + std::strerror(errno));
    }
  }

  bool fill() {
    for (;;) {
      waitReadable();
      char chunk[4096];
      ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw Failure(std::string("cannot read from the device: ") + std::strerror(errno));
      if (n == 0) return false;
      buffer_.append(chunk, static_cast<size_t>(n));
      return true;
    }
  }

  int fd_ = -1;
  Clock::time_point deadline_;
  std::string buffer_;
};

Reply parseReply(const std::string& line) {
  if (line == "ok") return {true, ""};
  if (line.rfind("ok ", 0) == 0) return {true, line.substr(3)};
  if (line == "error") return {false, "the device reported an error"};
  if (line.rfind("error ", 0) == 0) return {false, line.substr(6)};
  throw Failure("the device sent a reply that is neither ok nor error: " + line.substr(0, 80));
}

}  // namespace

Reply ControlClient::request(const std::string& line, std::chrono::milliseconds timeout) const {
  Connection c(socketPath_, Clock::now() + timeout);
  c.send(line + "\n");
  return parseReply(c.readLine());
}

Frame ControlClient::screenshot(std::chrono::milliseconds timeout) const {
  Connection c(socketPath_, Clock::now() + timeout);
  c.send("screenshot\n");
  Reply reply = parseReply(c.readLine());
  if (!reply.ok) throw Failure(reply.body);
  Frame frame;
  try {
    auto header = nlohmann::json::parse(reply.body);
    frame.width = header.at("width").get<int>();
    frame.height = header.at("height").get<int>();
  } catch (const std::exception& e) {
    throw Failure("the device sent a bad screenshot header: " + reply.body.substr(0, 80));
  }
  // Bounded by the largest screen a device may have, so a corrupt header cannot make us
  // allocate without limit.
  if (frame.width <= 0 || frame.height <= 0 || frame.width > sim::kMaxNativePixelSide ||
      frame.height > sim::kMaxNativePixelSide)
    throw Failure("the device sent a screenshot of impossible size " + std::to_string(frame.width) +
                  "x" + std::to_string(frame.height));
  frame.rgba.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4);
  c.readExactly(frame.rgba.data(), frame.rgba.size());
  return frame;
}

}  // namespace iossim
