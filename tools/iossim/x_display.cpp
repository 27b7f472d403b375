#include "x_display.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "errors.h"

namespace iossim {

namespace {

using Clock = std::chrono::steady_clock;

// Where DISPLAY says the X server listens: "[tcp/]HOST:N[.S]" is TCP port 6000 + N on HOST;
// ":N" and "unix:N" the local socket of display N.
struct Address {
  std::string host;  // empty: the local socket
  int display = 0;
};

std::optional<Address> parseDisplay(const std::string& name) {
  const auto colon = name.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  std::string host = name.substr(0, colon);
  if (host.rfind("tcp/", 0) == 0 || host.rfind("inet/", 0) == 0)
    host = host.substr(host.find('/') + 1);
  if (host == "unix") host.clear();
  // "HOST::N" is DECnet, which nothing speaks any more; a path is a launchd socket. Neither is
  // probed here: XOpenDisplay below is all the check there is for them.
  if (!host.empty() && (host.back() == ':' || host.find('/') != std::string::npos))
    return std::nullopt;
  const std::string number = name.substr(colon + 1, name.find('.', colon) - colon - 1);
  if (number.empty() || number.size() > 5 ||
      number.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  Address a{host, std::atoi(number.c_str())};
  if (!a.host.empty() && a.display > 65535 - 6000) return std::nullopt;
  return a;
}

class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Polls until `events` or the deadline: false when the time ran out.
bool waitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, events, 0};
    int r = poll(&p, 1, static_cast<int>(left.count()));
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return true;  // the read or write that follows says why
  }
}

// A non-blocking connect to `address`, done within the deadline; returns errno's value of its
// failure, or 0; ETIMEDOUT when it took too long.
int connectWithin(int fd, const sockaddr* address, socklen_t length, Clock::time_point deadline) {
  if (connect(fd, address, length) == 0) return 0;
  if (errno != EINPROGRESS && errno != EAGAIN) return errno;
  if (!waitFor(fd, POLLOUT, deadline)) return ETIMEDOUT;
  int err = 0;
  socklen_t size = sizeof err;
  getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &size);
  return err;
}

[[noreturn]] void fail(const std::string& display, const std::string& why) {
  throw Failure("--window: cannot open the X display " + display + ": " + why);
}

// A connection to the server of `a`, made within the deadline; throws naming what failed.
int connectTo(const Address& a, const std::string& display, Clock::time_point deadline) {
  int err = ECONNREFUSED;
  if (a.host.empty()) {
    // The abstract socket first, as Xlib tries it, then the one in the file system.
    for (bool abstract : {true, false}) {
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      const std::string path = "/tmp/.X11-unix/X" + std::to_string(a.display);
      std::memcpy(addr.sun_path + (abstract ? 1 : 0), path.c_str(), path.size());
      const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) +
                                                 path.size() + (abstract ? 1 : 0));
      int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      if (fd < 0) fail(display, std::strerror(errno));
      err = connectWithin(fd, reinterpret_cast<sockaddr*>(&addr), length, deadline);
      if (err == 0) return fd;
      close(fd);
      if (err == ETIMEDOUT) break;
    }
  } else {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(6000 + a.display);
    if (int r = getaddrinfo(a.host.c_str(), port.c_str(), &hints, &found); r != 0)
      fail(display, a.host + ": " + gai_strerror(r));
    for (addrinfo* at = found; at; at = at->ai_next) {
      int fd = socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                      at->ai_protocol);
      if (fd < 0) continue;
      err = connectWithin(fd, at->ai_addr, at->ai_addrlen, deadline);
      if (err == 0) {
        freeaddrinfo(found);
        return fd;
      }
      close(fd);
      if (err == ETIMEDOUT) break;
    }
    freeaddrinfo(found);
  }
  const auto patience = std::to_string(kDisplayPatience.count());
  if (err == ETIMEDOUT) fail(display, "it did not accept a connection within " + patience + " s");
  fail(display, std::strerror(err));
}

// Opens an X connection and waits for the server's first answer to it, whatever the answer (a
// welcome, a refusal for want of a key, a request to authenticate): a server that accepts a
// connection and then says nothing would hold XOpenDisplay for good.
void probe(const Address& a, const std::string& display) {
  const auto deadline = Clock::now() + kDisplayPatience;
  Socket fd(connectTo(a, display, deadline));
  // The connection setup: byte order, protocol 11.0, no authorization.
  const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (send(fd.get(), setup, sizeof setup, MSG_NOSIGNAL) != sizeof setup)
    fail(display, std::strerror(errno));
  if (!waitFor(fd.get(), POLLIN, deadline))
    fail(display, "it accepted the connection but did not answer it within " +
                      std::to_string(kDisplayPatience.count()) + " s");
  unsigned char answer = 0;
  ssize_t n = recv(fd.get(), &answer, 1, 0);
  if (n <= 0)
    fail(display, n == 0 ? "it closed the connection without an answer" : std::strerror(errno));
}

}  // namespace

void checkDisplay() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0')
    throw Failure("--window needs an X display, and DISPLAY is not set");
  // Asked here rather than by the app, so the error comes at once and not as a failed boot.
  if (auto address = parseDisplay(name)) probe(*address, name);
  Display* display = XOpenDisplay(name);
  if (display == nullptr) throw Failure(std::string("--window: cannot open the X display ") + name);
  XCloseDisplay(display);
}

}  // namespace iossim
