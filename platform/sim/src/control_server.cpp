#include "control_server.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "sim/control_reply.h"
#include "sim/unix_address.h"

namespace sim {
namespace {

using namespace std::chrono_literals;

// A client gets this long to send its request, and then to take each part of its reply.
constexpr auto kIdleTimeout = 5s;
// At most this many clients wait to send their request; a newcomer beyond them takes the place
// of the one that has waited longest.
constexpr std::size_t kMaxWaiting = 64;
// At most this many requests are carried out at once; one beyond them is answered that the
// device is busy. It is read first, so that the client, sending as it connects, reads the
// answer rather than a broken connection.
constexpr std::size_t kMaxInProgress = 64;

// Accepting waits this long when the process has no descriptor left and none could be freed.
constexpr auto kAcceptRetry = 100ms;

std::string errnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// A path with no live server behind it: a device that ended without removing its socket.
bool isStaleSocket(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
  std::optional<sockaddr_un> a = unixAddress(path);
  if (!a) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool refused =
      connect(fd, reinterpret_cast<sockaddr*>(&*a), sizeof *a) != 0 && errno == ECONNREFUSED;
  ::close(fd);
  return refused;
}

// Answers a connection the server does not take with `message`, without waiting for the client,
// and closes it. What the client sent is read first, so that it reads the answer rather than a
// reset connection.
void turnAway(int fd, const std::string& message) {
  char buffer[1024];
  for (std::size_t read = 0; read <= ControlServer::kMaxLine;) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n <= 0) break;
    read += static_cast<std::size_t>(n);
  }
  const std::string line = reply::encode(reply::Error{message}) + "\n";
  (void)!::send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  ::close(fd);
}

}  // namespace

struct ControlServer::Connection {
  std::uint64_t id = 0;
  int fd = -1;
  RunLoop::Id watch = 0;
  RunLoop::Id timer = 0;
  std::string in;
  bool requested = false;   // a full line arrived; the rest is the reply's business
  bool inProgress = false;  // ... and was handed to the handler
  ControlServer::Response out;
  std::size_t sent = 0;  // of the line and then the body
  bool replying = false;
};

ControlServer::ControlServer(RunLoop& loop, std::string path, Handler handler)
    : loop_(loop), path_(std::move(path)), handler_(std::move(handler)) {
  const std::optional<sockaddr_un> address = unixAddress(path_);
  if (!address) throw std::runtime_error("control " + tooLongPath(path_));
  listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) throw std::runtime_error(errnoText("control socket"));
  sockaddr_un a = *address;
  auto bindTo = [&] { return bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0; };
  bool bound = bindTo();
  if (!bound && errno == EADDRINUSE && isStaleSocket(path_)) {
    ::unlink(path_.c_str());
    bound = bindTo();
  }
  if (!bound) {
    std::string message = errno == EADDRINUSE
                              ? "control socket " + path_ + " is in use by a running device"
                              : errnoText(("control socket " + path_).c_str());
    ::close(listenFd_);
    throw std::runtime_error(message);
  }
  chmod(path_.c_str(), 0600);
  // As deep a queue as the kernel allows: a flood of connections must not make the owner's
  // connect wait for room while the loop works through it.
  if (listen(listenFd_, SOMAXCONN) != 0) {
    std::string message = errnoText("listen on the control socket");
    ::close(listenFd_);
    ::unlink(path_.c_str());
    throw std::runtime_error(message);
  }
  serve();
}

ControlServer::ControlServer(RunLoop& loop, int listening, Handler handler)
    : loop_(loop), handler_(std::move(handler)) {
  int domain = 0, type = 0, accepting = 0;
  socklen_t size = sizeof domain;
  const bool socket = getsockopt(listening, SOL_SOCKET, SO_DOMAIN, &domain, &size) == 0;
  size = sizeof type;
  getsockopt(listening, SOL_SOCKET, SO_TYPE, &type, &size);
  size = sizeof accepting;
  getsockopt(listening, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &size);
  if (!socket || domain != AF_UNIX || type != SOCK_STREAM || !accepting) {
    throw std::runtime_error("descriptor " + std::to_string(listening) +
                             (fcntl(listening, F_GETFD) < 0 ? " is not open"
                                                            : " is not a listening unix socket"));
  }
  // Ours now: not handed on to what the app starts, and never waited on.
  if (fcntl(listening, F_SETFD, FD_CLOEXEC) != 0 ||
      fcntl(listening, F_SETFL, fcntl(listening, F_GETFL) | O_NONBLOCK) != 0) {
    throw std::runtime_error(errnoText("control socket"));
  }
  listenFd_ = listening;
  serve();
}

void ControlServer::serve() {
  listenWatch_ = loop_.watchFd(listenFd_, EPOLLIN, [this](std::uint32_t) { accept(); });
  spareFd_ = fcntl(listenFd_, F_DUPFD_CLOEXEC, 0);
}

ControlServer::~ControlServer() {
  *alive_ = false;
  while (!connections_.empty()) close(connections_.begin()->first);
  loop_.remove(resumeTimer_);
  loop_.remove(listenWatch_);
  if (spareFd_ >= 0) ::close(spareFd_);
  ::close(listenFd_);
}

void ControlServer::unlinkPath() {
  if (!path_.empty()) {
    ::unlink(path_.c_str());
  } else {
    // The file is the client's: the socket is shut instead, so that it refuses connections from
    // now on, not only once the last of the process's threads has gone.
    ::shutdown(listenFd_, SHUT_RDWR);
  }
}

void ControlServer::accept() {
  // Taken in portions, so that a flood leaves the loop's other work room between them; the
  // listening socket stays readable for the rest.
  for (std::size_t taken = 0; taken < kMaxWaiting; ++taken) {
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        if (makeRoomForNewcomer()) continue;
      }
      return;  // EAGAIN, or a client that gave up before we got to it
    }
    makeRoomToWait(kMaxWaiting);
    std::uint64_t id = nextConnection_++;
    auto c = std::make_unique<Connection>();
    c->id = id;
    c->fd = fd;
    try {
      c->watch = loop_.watchFd(fd, EPOLLIN | EPOLLRDHUP,
                               [this, id](std::uint32_t events) { onEvents(id, events); });
      c->timer = loop_.addTimer(kIdleTimeout, 0ns, [this, id] {
        auto it = connections_.find(id);
        if (it == connections_.end()) return;
        it->second->timer = 0;
        close(id);
      });
    } catch (const std::exception& e) {
      // The kernel takes no more watches, or there is no memory for one.
      loop_.remove(c->watch);
      turnAway(fd, std::string("the device is busy: ") + e.what() + "; try again later");
      continue;
    }
    Connection& conn = *c;
    connections_.emplace(id, std::move(c));

    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != getuid()) {
      conn.requested = true;
      refuse(id, "permission denied: the device serves its owner's user only");
      continue;
    }
    // A client sends its request as it connects: it is usually here already, and read now it
    // cannot be pushed out by the newcomers behind it.
    readRequest(conn);
  }
}

void ControlServer::makeRoomToWait(std::size_t most) {
  std::vector<std::uint64_t> waiting;
  for (const auto& [id, c] : connections_) {
    if (!c->requested) waiting.push_back(id);  // the map's order: the longest waiting first
  }
  for (std::size_t i = 0; i < waiting.size() && waiting.size() - i >= most; ++i) {
    // A request that has arrived by now is served, not dropped.
    auto it = connections_.find(waiting[i]);
    if (it == connections_.end()) continue;
    readRequest(*it->second);
    it = connections_.find(waiting[i]);
    if (it != connections_.end() && !it->second->requested) close(waiting[i]);
  }
}

bool ControlServer::makeRoomForNewcomer() {
  // The one that has waited longest without a request gives up its place.
  const std::size_t before = connections_.size();
  for (std::size_t waiting = connections_.size(); connections_.size() == before && waiting > 0;) {
    waiting = 0;
    for (const auto& [id, c] : connections_) waiting += !c->requested;
    makeRoomToWait(waiting);
  }
  if (connections_.size() < before) return true;
  // Every connection is carrying out a request: the newcomer is answered on the spare
  // descriptor, which is then made again.
  if (spareFd_ >= 0) {
    ::close(spareFd_);
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      turnAway(fd,
               "the device is busy: no file descriptor is left for another connection; "
               "try again when a request is over");
    }
    spareFd_ = fcntl(listenFd_, F_DUPFD_CLOEXEC, 0);
    if (fd >= 0) return true;
  }
  pauseAccepting();
  return false;
}

void ControlServer::pauseAccepting() {
  if (resumeTimer_ != 0) return;
  loop_.changeFdEvents(listenWatch_, 0);
  resumeTimer_ = loop_.addTimer(kAcceptRetry, 0ns, [this] {
    resumeTimer_ = 0;
    if (spareFd_ < 0) spareFd_ = fcntl(listenFd_, F_DUPFD_CLOEXEC, 0);
    loop_.changeFdEvents(listenWatch_, EPOLLIN);
  });
}

void ControlServer::onEvents(std::uint64_t id, std::uint32_t events) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  Connection& c = *it->second;
  if (events & EPOLLOUT) {
    flush(c);
    return;
  }
  if (events & EPOLLERR) {
    close(id);
    return;
  }
  if (!c.requested && (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP))) {
    readRequest(c);
  } else if (events & EPOLLHUP) {
    // The client went away while its request was being carried out; the request still runs
    // to its end (a gesture is not cut short), its reply is dropped.
    close(id);
  }
}

void ControlServer::readRequest(Connection& c) {
  const std::uint64_t id = c.id;
  char buffer[1024];
  for (;;) {
    ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      std::size_t before = c.in.size();
      c.in.append(buffer, static_cast<std::size_t>(n));
      std::size_t newline = c.in.find('\n', before);
      if (newline != std::string::npos && newline <= kMaxLine) {
        c.requested = true;
        // Reading stops. A client that only shut its sending side still waits for the reply;
        // one that hung up altogether is still noticed (EPOLLHUP needs no asking).
        loop_.changeFdEvents(c.watch, 0);
        loop_.remove(c.timer);
        c.timer = 0;
        std::string line = c.in.substr(0, newline);
        c.in.clear();
        if (inProgress_ >= kMaxInProgress) {
          refuse(id, "the device is busy: " + std::to_string(kMaxInProgress) +
                         " requests are in progress; try again when one is over");
          return;
        }
        c.inProgress = true;
        ++inProgress_;
        std::weak_ptr<bool> alive = alive_;
        handler_(line, [this, alive, id](Response response) {
          if (alive.expired()) return;
          send(id, std::move(response));
        });
        return;
      }
      if (c.in.size() > kMaxLine) {
        c.requested = true;
        refuse(id, "request too long: a request is one line of at most " +
                       std::to_string(kMaxLine) + " bytes");
        return;
      }
      continue;
    }
    if (n == 0) {
      // The client closed its side without finishing the line.
      c.requested = true;
      if (c.in.empty()) {
        close(id);
      } else {
        refuse(id, "a request must end with a newline");
      }
      return;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) close(id);
    return;
  }
}

void ControlServer::refuse(std::uint64_t id, std::string message) {
  send(id, {reply::encode(reply::Error{std::move(message)}) + "\n", nullptr, {}});
}

void ControlServer::send(std::uint64_t id, Response response) {
  auto it = connections_.find(id);
  if (it == connections_.end() || it->second->replying) {
    if (response.afterSent) response.afterSent();
    return;
  }
  Connection& c = *it->second;
  c.replying = true;
  c.out = std::move(response);
  c.sent = 0;
  flush(c);
}

void ControlServer::flush(Connection& c) {
  const std::string& line = c.out.line;
  const std::size_t total = line.size() + (c.out.body ? c.out.body->size() : 0);
  while (c.sent < total) {
    const char* from = c.sent < line.size() ? line.data() + c.sent
                                            : reinterpret_cast<const char*>(c.out.body->data()) +
                                                  (c.sent - line.size());
    const std::size_t left = (c.sent < line.size() ? line.size() : total) - c.sent;
    const ssize_t n = ::send(c.fd, from, left, MSG_NOSIGNAL);
    if (n > 0) {
      c.sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return awaitRoom(c);
    break;  // the client went away
  }
  close(c.id);
}

void ControlServer::awaitRoom(Connection& c) {
  const std::uint64_t id = c.id;
  loop_.changeFdEvents(c.watch, EPOLLOUT);
  // A reader that stops taking the reply is dropped, not waited for.
  loop_.remove(c.timer);
  c.timer = loop_.addTimer(kIdleTimeout, 0ns, [this, id] {
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    it->second->timer = 0;
    close(id);
  });
}

void ControlServer::close(std::uint64_t id) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  std::unique_ptr<Connection> c = std::move(it->second);
  connections_.erase(it);
  loop_.remove(c->watch);
  loop_.remove(c->timer);
  ::close(c->fd);
  // The spare, given to a newcomer and not made again for want of a descriptor, takes this one.
  if (spareFd_ < 0) spareFd_ = fcntl(listenFd_, F_DUPFD_CLOEXEC, 0);
  if (c->inProgress) --inProgress_;
  if (c->out.afterSent) c->out.afterSent();
}

}  // namespace sim
