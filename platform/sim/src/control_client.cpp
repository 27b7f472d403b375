#include "sim/control_client.h"

#include "sim/unix_address.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace sim {

namespace {

using Clock = std::chrono::steady_clock;

// The most a raw exchange reads: a reply line and the largest screenshot a device may send.
constexpr size_t kMaxRaw = size_t{80} << 20;

// Owns the connection for one request.
class Connection {
 public:
  Connection(const std::string& path, Clock::time_point deadline) : deadline_(deadline) {
    const std::optional<sockaddr_un> address = unixAddress(path);
    if (!address) throw ControlFailure(tooLongPath(path));
    sockaddr_un addr = *address;
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
      throw ControlFailure(std::string("cannot create a socket: ") + std::strerror(errno));
    // A unix connect blocks only while the listen queue is full; the send timeout bounds it.
    timeval tv{2, 0};
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      int err = errno;
      close(fd_);
      fd_ = -1;
      if (err == EAGAIN || err == ETIMEDOUT)
        throw ControlFailure("the device did not accept the connection in time");
      throw ControlUnreachable(std::strerror(err));
    }
  }
  ~Connection() {
    if (fd_ >= 0) close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void send(std::string_view data) {
    if (sendAsFar(data) < 0)
      throw ControlFailure(std::string("cannot send to the device: ") + std::strerror(errno));
  }

  // As much of `data` as the device takes; -1 with errno set when it stopped taking it.
  int sendAsFar(std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
      ssize_t n = ::send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return -1;
      done += static_cast<size_t>(n);
    }
    return 0;
  }

  void endSending() { shutdown(fd_, SHUT_WR); }

  // Everything until the device closes the connection.
  std::string readAll() {
    while (fill()) {
      if (buffer_.size() > kMaxRaw) throw ControlFailure("the device sent an overlong reply");
    }
    return std::move(buffer_);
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
      if (buffer_.size() > (1u << 20)) throw ControlFailure("the device sent an overlong reply");
      if (!fill()) {
        throw ControlFailure(buffer_.empty() ? "the device closed the connection without a reply"
                                             : "the device's reply was cut off");
      }
    }
  }

  // Whether the device has closed the connection with nothing more to say.
  bool atEnd() { return buffer_.empty() && !fill(); }

  void readExactly(std::uint8_t* out, size_t size) {
    size_t done = std::min(size, buffer_.size());
    std::memcpy(out, buffer_.data(), done);
    buffer_.erase(0, done);
    while (done < size) {
      waitReadable();
      ssize_t n = ::read(fd_, out + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0)
        throw ControlFailure(std::string("cannot read from the device: ") + std::strerror(errno));
      if (n == 0) throw ControlFailure("the device's screenshot was cut off");
      done += static_cast<size_t>(n);
    }
  }

 private:
  void waitReadable() {
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
      if (left.count() <= 0) throw ControlTimeout("the device did not answer in time");
      pollfd p{fd_, POLLIN, 0};
      int r = poll(&p, 1, static_cast<int>(left.count()) + 1);
      if (r > 0) return;
      if (r < 0 && errno != EINTR)
        throw ControlFailure(std::string("cannot wait for the device: ") + std::strerror(errno));
    }
  }

  bool fill() {
    for (;;) {
      waitReadable();
      char chunk[65536];
      ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      // A device that resets the connection has said all it will.
      if (n == 0 || (n < 0 && errno == ECONNRESET)) return false;
      if (n < 0)
        throw ControlFailure(std::string("cannot read from the device: ") + std::strerror(errno));
      buffer_.append(chunk, static_cast<size_t>(n));
      return true;
    }
  }

  int fd_ = -1;
  Clock::time_point deadline_;
  std::string buffer_;
};

}  // namespace

reply::Reply ControlClient::request(const command::Command& command,
                                    std::chrono::milliseconds timeout) const {
  Connection c(socketPath_, Clock::now() + timeout);
  c.send(command::encode(command) + "\n");
  const std::string line = c.readLine();
  try {
    return reply::decode(command, line);
  } catch (const std::runtime_error& e) {
    throw ControlFailure(e.what());
  }
}

ScreenFrame ControlClient::screenshot(command::Screenshot request,
                                      std::chrono::milliseconds timeout) const {
  Connection c(socketPath_, Clock::now() + timeout);
  c.send(command::encode(request) + "\n");
  reply::Reply header;
  try {
    header = reply::decode(request, c.readLine());
  } catch (const std::runtime_error& e) {
    throw ControlFailure(e.what());
  }
  if (const auto* error = std::get_if<reply::Error>(&header)) throw ControlFailure(error->message);
  const auto& size = std::get<reply::Frame>(header);
  ScreenFrame frame{size.width, size.height, {}};
  frame.rgba.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4);
  c.readExactly(frame.rgba.data(), frame.rgba.size());
  // The header and the pixels agree, or neither is to be trusted.
  if (!c.atEnd())
    throw ControlFailure("the device sent more than the " + std::to_string(frame.width) + "x" +
                         std::to_string(frame.height) + " pixels its screenshot header announced");
  return frame;
}

RawReply ControlClient::exchange(std::string_view bytes, bool endSending,
                                 std::chrono::milliseconds timeout) const {
  Connection c(socketPath_, Clock::now() + timeout);
  // A device that has read enough of a malformed request closes early; its reply counts.
  (void)c.sendAsFar(bytes);
  if (endSending) c.endSending();
  std::string all = c.readAll();
  const auto newline = all.find('\n');
  if (newline == std::string::npos) return {std::move(all), {}};
  return {all.substr(0, newline), all.substr(newline + 1)};
}

}  // namespace sim
