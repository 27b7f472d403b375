// The device's control socket: a unix stream socket served on the run loop, never blocking it.
// One request line per connection, one reply, then the server closes. A client that stays
// silent, sends too much or stops reading is dropped without holding anything up, and so is the
// client that has waited longest without a request when too many wait: no number of silent
// connections locks the owner out. A request beyond the most carried out at once is answered
// with an error line saying the device is busy.
//
// The process's limits hold it up no more: when no descriptor is left for a newcomer (or the
// kernel has no memory for it), the connection that has waited longest without a request gives
// up its place, as when too many wait; when every connection is carrying out a request, the
// newcomer is taken on a descriptor kept spare for it, answered that the device is busy, and
// closed. Either way the device goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/frame_bytes.h"
#include "run_loop.h"

namespace sim {

class ControlServer {
 public:
  // What a request is answered with: its line, then `body`, sent from where it lies (it is
  // shared, never copied, and let go once sent or once its connection has gone). A large body
  // goes out as fast as the client reads, between the loop's other work.
  struct Response {
    std::string line;  // with its '\n'
    std::shared_ptr<const FrameBytes> body;
    std::function<void()> afterSent;  // once all was handed to the kernel, or the client went
  };
  // Delivers a response to the connection it belongs to, at once or later; one for a
  // connection that has gone is dropped.
  using Reply = std::function<void(Response response)>;
  // Gets each complete request line, without its '\n'.
  using Handler = std::function<void(const std::string& line, Reply reply)>;

  static constexpr std::size_t kMaxLine = 4096;

  // Creates the socket at `path` (replacing a stale one, refusing a live one). Throws
  // std::runtime_error with a one-line message.
  ControlServer(RunLoop& loop, std::string path, Handler handler);
  // Serves `listening`, a unix stream socket its client has bound and set listening (and whose
  // file the client keeps: unlinkPath() leaves it). Takes the descriptor over; throws
  // std::runtime_error when it is no such socket.
  ControlServer(RunLoop& loop, int listening, Handler handler);
  ~ControlServer();
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  // Removes the socket's file, e.g. as the process ends; a socket handed over is shut instead
  // (its file stays its client's), refusing connections from then on.
  void unlinkPath();

 private:
  struct Connection;
  void accept();
  // Fewer than `most` connections waiting for their request, by closing those that have waited
  // longest, once any request that has arrived meanwhile has been read.
  void makeRoomToWait(std::size_t most);
  // After accept4 failed for want of a descriptor or memory: true when room was made, so that
  // accepting may go on.
  bool makeRoomForNewcomer();
  // Takes the listening socket out of the loop for a while: nothing could be freed, and it
  // stays readable.
  void pauseAccepting();
  void onEvents(std::uint64_t id, std::uint32_t events);
  void readRequest(Connection& c);
  void send(std::uint64_t id, Response response);
  // Answers with an error without handing the request on.
  void refuse(std::uint64_t id, std::string message);
  void flush(Connection& c);
  // Goes on with the reply when the client has room for more, if it takes it in time.
  void awaitRoom(Connection& c);
  void close(std::uint64_t id);
  // Watches the listening socket; the constructors' common end.
  void serve();

  RunLoop& loop_;
  std::string path_;  // empty for a socket handed over
  Handler handler_;
  int listenFd_ = -1;
  RunLoop::Id listenWatch_ = 0;
  RunLoop::Id resumeTimer_ = 0;  // while accepting is paused
  int spareFd_ = -1;             // for a newcomer when no other descriptor is left
  std::uint64_t nextConnection_ = 1;
  std::map<std::uint64_t, std::unique_ptr<Connection>> connections_;  // oldest first
  std::size_t inProgress_ = 0;  // requests handed to the handler, not yet closed
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sim
