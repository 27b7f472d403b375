// The state folder iossim makes keeps other users of the machine away from the device: they can
// neither reach its control socket nor read its records, logs or screenshots.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "iossim_session.h"

namespace device_test {
namespace {

using test_support::IossimSession;
// Runs `attempt` in a child process that has become `nobody`; the errno it returns (0: the
// attempt succeeded), or -1 when the child could not change user.
int errnoAsNobody(const std::function<int()>& attempt) {
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) return -1;
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(255);
    _exit(attempt());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

int connectTo(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
  const int result = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 ? 0 : errno;
  close(fd);
  return result;
}

// 0 when `path` opens for reading, else the errno.
int openToRead(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return errno;
  close(fd);
  return 0;
}

TEST(Owner, AnotherUserCanNeitherConnectNorReadTheStateFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  IossimSession s;
  s.bootProbe();
  const std::string socketPath = s.state().socket();

  struct stat st {};
  ASSERT_EQ(stat(s.home().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  ASSERT_EQ(stat(socketPath.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u) << "the socket itself is the owner's only";

  // The scratch folder around IOSSIM_HOME is the test's own (0700 from mkdtemp); open it so
  // that IOSSIM_HOME's own mode is what stands in the way.
  ASSERT_EQ(chmod(s.work().c_str(), 0755), 0);

  // The owner is served.
  EXPECT_EQ(connectTo(socketPath), 0);

  struct Case {
    const char* what;
    std::function<int()> attempt;
  };
  const Case cases[] = {
      {"connect to the control socket", [&] { return connectTo(socketPath); }},
      {"list the folder",
       [&] {
         DIR* d = opendir(s.home().c_str());
         if (!d) return errno;
         closedir(d);
         return 0;
       }},
      {"read the boot record", [&] { return openToRead(s.state().record()); }},
      {"read the app's console", [&] { return openToRead(s.state().stdoutLog()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(errnoAsNobody(c.attempt), EACCES);
  }
  // And the device went on serving its owner.
  EXPECT_EQ(s.status().value("state", ""), "active");
}

}  // namespace
}  // namespace device_test
