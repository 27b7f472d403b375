// The client's side of a screenshot: the pixels must be exactly the number its header announced;
// and the one unix socket address of the protocol: a path that does not fit is refused, not cut.
#include "sim/control_client.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "scratch_folder.h"
#include "sim/unix_address.h"

namespace sim {
namespace {

// Answers one connection with `reply` after reading the request line, then closes it.
class OneReply {
 public:
  OneReply(const std::string& path, std::string reply) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(listen(fd_, 1), 0);
    thread_ = std::thread([this, reply = std::move(reply)] {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) return;
      int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      char byte = 0;
      pollfd in{c, POLLIN, 0};
      while (poll(&in, 1, 10000) > 0 && read(c, &byte, 1) == 1 && byte != '\n') {
      }
      (void)!send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
      close(c);
    });
  }
  ~OneReply() {
    thread_.join();
    close(fd_);
  }

 private:
  int fd_ = -1;
  std::thread thread_;
};

TEST(UnixAddress, APathThatDoesNotFitIsRefusedNotCut) {
  for (const std::size_t length : {std::size_t{1}, kMaxUnixPath}) {
    const std::string path(length, 'a');
    const std::optional<sockaddr_un> a = unixAddress(path);
    ASSERT_TRUE(a) << length;
    EXPECT_EQ(std::string(a->sun_path), path);
  }
  const std::string tooLong(kMaxUnixPath + 1, 'a');
  EXPECT_FALSE(unixAddress(tooLong));
  // The client says so, naming the path, and connects to nothing.
  try {
    ControlClient(tooLong).request(command::Status{});
    ADD_FAILURE() << "a path too long was taken";
  } catch (const ControlFailure& e) {
    EXPECT_EQ(std::string(e.what()), tooLongPath(tooLong));
  }
}

TEST(ControlClient, AScreenshotsPixelsAreExactlyWhatItsHeaderAnnounced) {
  struct Case {
    int pixelBytes;  // after a 2 x 2 header, which announces 16
    const char* inError;  // nullptr: taken
  };
  const Case table[] = {
      {16, nullptr},
      {15, "cut off"},
      {17, "more than the 2x2 pixels its screenshot header announced"},
      {16 + 4096, "more than the 2x2 pixels"},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.pixelBytes);
    test_support::ScratchFolder folder("control-client");
    const std::string path = folder / "device.sock";
    OneReply device(path, "ok {\"width\":2,\"height\":2}\n" + std::string(c.pixelBytes, '\x7f'));
    try {
      ScreenFrame frame = ControlClient(path).screenshot({}, std::chrono::seconds(10));
      EXPECT_EQ(c.inError, nullptr);
      EXPECT_EQ(frame.rgba.size(), 16u);
    } catch (const ControlFailure& e) {
      ASSERT_NE(c.inError, nullptr) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.inError), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace sim
