// `boot --window` asks the X display first, and every wait of that is bounded: a server that
// accepts a connection and then says nothing costs a few seconds and an error naming the display
// and what was waited for, never a hung boot holding the device.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "iossim_session.h"

namespace device_test {
namespace {

using test_support::IossimSession;
using test_support::Result;
using test_support::runProgram;
using namespace std::chrono_literals;

// A listener on 127.0.0.1 at an X display's port that never answers: the kernel completes each
// connection and queues it, nobody reads it. Not listening, the port is only held: a connection
// to it is refused, and no other test can take it meanwhile. Its display number, or -1 when no
// port was free.
class SilentDisplay {
 public:
  explicit SilentDisplay(bool listening = true) {
    for (int n = 170; n < 270 && display_ < 0; ++n) {
      int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_port = htons(static_cast<uint16_t>(6000 + n));
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
          (!listening || listen(fd, 8) == 0)) {
        fd_ = fd;
        display_ = n;
      } else {
        close(fd);
      }
    }
  }
  ~SilentDisplay() {
    if (fd_ >= 0) close(fd_);
  }
  std::string name() const { return "127.0.0.1:" + std::to_string(display_); }
  bool ok() const { return display_ >= 0; }

 private:
  int fd_ = -1;
  int display_ = -1;
};

TEST(DisplayCheck, ADisplayThatNeverAnswersFailsTheBootInSeconds) {
  SilentDisplay display;
  ASSERT_TRUE(display.ok()) << "no free port for a display";
  IossimSession s;
  // Well beyond the check's own few seconds, well short of a hang.
  const std::string udid = s.deviceFor();
  Result r = runProgram({IossimSession::iossimPath(), "boot", udid, "--window"},
                        {"IOSSIM_HOME=" + s.home(), "DISPLAY=" + display.name()}, 30s);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.err, "iossim: --window: cannot open the X display " + display.name() +
                       ": it accepted the connection but did not answer it within 3 s\n");
  EXPECT_NE(s.iossim({"list", "devices"}).out.find(udid + ") (Shutdown)"), std::string::npos);
  // Nothing holds the device: it boots at once, headless.
  EXPECT_EQ(s.iossim({"boot", udid}).exitCode, 0);
  EXPECT_EQ(s.iossim({"shutdown", udid}).exitCode, 0);
}

TEST(DisplayCheck, ADisplayNobodyListensOnIsNamed) {
  const SilentDisplay held(false);  // bound, not listening: refused, and no other test's
  ASSERT_TRUE(held.ok()) << "no free port for a display";
  IossimSession s;
  const std::string name = held.name();
  Result r = runProgram({IossimSession::iossimPath(), "boot", s.deviceFor(), "--window"},
                        {"IOSSIM_HOME=" + s.home(), "DISPLAY=" + name}, 30s);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.err,
            "iossim: --window: cannot open the X display " + name + ": Connection refused\n");
}

}  // namespace
}  // namespace device_test
