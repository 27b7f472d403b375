// What `io screenshot` keeps of the file it writes, as cp keeps it: an existing file's inode,
// owner and hard links; the kernel's own checks on a symlink, which it opens through rather than
// resolves; a new file appears whole or not at all; and a file that cannot grow (`ulimit -f`) is
// a write error naming it, never a silent death or a temporary file left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <filesystem>
#include <fstream>
#include <functional>

#include "iossim_session.h"

namespace device_test {
namespace {

using test_support::IossimSession;
using test_support::SharedProbeTest;
using test_support::readFile;
using test_support::Result;
using test_support::runProgram;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

void write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

bool isPng(const std::string& bytes) { return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0; }

struct stat statOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

// What the scratch folder holds besides what the case made: names a write may leave behind.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

constexpr uid_t kOtherUser = 54321;

struct FileCase {
  std::string name;
  bool needsRoot;  // chown, or acting as another user
  // Makes what is there before; `f` is the case's folder. Returns false to skip the case.
  std::function<bool(const std::string& f)> make;
  std::string path;           // in `f`
  std::string fileSizeLimit;  // `ulimit -f` (blocks of 1024 bytes) for iossim; empty: none
  std::string inError;        // empty: the screenshot succeeds
  std::function<void(const std::string& f)> check;
};

const FileCase kCases[] = {
    {"AnExistingFileKeepsItsInodeAndItsHardLinks", false,
     [](const std::string& f) {
       write(f + "/shot.png", "old contents, longer than nothing");
       fs::create_hard_link(f + "/shot.png", f + "/link.png");
       return true;
     },
     "shot.png", "", "",
     [](const std::string& f) {
       EXPECT_EQ(statOf(f + "/shot.png").st_ino, statOf(f + "/link.png").st_ino);
       EXPECT_EQ(statOf(f + "/shot.png").st_nlink, 2u);
       EXPECT_TRUE(isPng(readFile(f + "/link.png"))) << "the other link sees the new PNG";
       EXPECT_EQ(namesIn(f), (std::vector<std::string>{"link.png", "shot.png"}));
     }},
    {"AnExistingFileKeepsItsOwnerAndPermissions", true,
     [](const std::string& f) {
       write(f + "/shot.png", "old");
       EXPECT_EQ(chown((f + "/shot.png").c_str(), kOtherUser, kOtherUser), 0);
       EXPECT_EQ(chmod((f + "/shot.png").c_str(), 0646), 0);
       return true;
     },
     "shot.png", "", "",
     [](const std::string& f) {
       const struct stat st = statOf(f + "/shot.png");
       EXPECT_EQ(st.st_uid, kOtherUser);
       EXPECT_EQ(st.st_gid, kOtherUser);
       EXPECT_EQ(st.st_mode & 07777, 0646u);
       EXPECT_TRUE(isPng(readFile(f + "/shot.png")));
     }},
    {"AFileThroughASymlinkKeepsItsInode", false,
     [](const std::string& f) {
       write(f + "/real.png", "old");
       fs::create_hard_link(f + "/real.png", f + "/real-link.png");
       fs::create_symlink("real.png", f + "/shot.png");
       return true;
     },
     "shot.png", "", "",
     [](const std::string& f) {
       EXPECT_TRUE(fs::is_symlink(f + "/shot.png"));
       EXPECT_TRUE(isPng(readFile(f + "/real-link.png"))) << "the target was replaced";
     }},
    // Another user's link in a sticky world-writable folder, as in /tmp: the kernel refuses to
    // follow it (fs.protected_symlinks), because iossim opens through it rather than resolving
    // it and replacing the target itself.
    {"AnotherUsersSymlinkInAStickyFolderIsRefusedByTheKernel", true,
     [](const std::string& f) {
       write(f + "/victim", "keep");
       fs::create_directory(f + "/sticky");
       EXPECT_EQ(chmod((f + "/sticky").c_str(), 01777), 0);
       fs::create_symlink(f + "/victim", f + "/sticky/shot.png");
       EXPECT_EQ(lchown((f + "/sticky/shot.png").c_str(), kOtherUser, kOtherUser), 0);
       // Where the kernel's protection is off, the test itself can follow the link.
       const int fd = open((f + "/sticky/shot.png").c_str(), O_RDONLY | O_CLOEXEC);
       if (fd >= 0) close(fd);
       return fd < 0;
     },
     "sticky/shot.png", "", "Permission denied",
     [](const std::string& f) {
       EXPECT_EQ(readFile(f + "/victim"), "keep");
       EXPECT_TRUE(fs::is_symlink(f + "/sticky/shot.png"));
     }},
    // A socket answers an open as a FIFO without a reader does (ENXIO), but none will come.
    {"ASocketIsRefusedAtOnce", false,
     [](const std::string& f) {
       int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
       sockaddr_un addr{};
       addr.sun_family = AF_UNIX;
       std::strncpy(addr.sun_path, (f + "/shot.png").c_str(), sizeof addr.sun_path - 1);
       EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << strerror(errno);
       close(fd);
       return true;
     },
     "shot.png", "", "No such device or address",
     [](const std::string& f) { EXPECT_TRUE(fs::is_socket(f + "/shot.png")); }},
    {"ANewFileTooLargeForUlimitIsNotMade", false, nullptr, "shot.png", "1", "File too large",
     [](const std::string& f) { EXPECT_EQ(namesIn(f), std::vector<std::string>{}); }},
    {"AnExistingFileTooLargeForUlimitIsLeftAsItWas", false,
     [](const std::string& f) {
       write(f + "/shot.png", "old");
       return true;
     },
     "shot.png", "1", "File too large",
     [](const std::string& f) {
       EXPECT_EQ(readFile(f + "/shot.png"), "old");
       EXPECT_EQ(namesIn(f), std::vector<std::string>{"shot.png"});
     }},
};

class ScreenshotFile : public SharedProbeTest<FileCase> {};

TEST_P(ScreenshotFile, IsWrittenAsCpWritesAFile) {
  const FileCase& c = GetParam();
  if (c.needsRoot && geteuid() != 0) GTEST_SKIP() << "needs root to act for another user";
  const std::string folder = session().work() + "/" + c.name;
  fs::create_directory(folder);
  if (c.make && !c.make(folder)) GTEST_SKIP() << "fs.protected_symlinks is off on this machine";
  const std::string path = folder + "/" + c.path;

  // `ulimit -f` is the shell's; iossim runs under it, as a user's would.
  const std::string limit = c.fileSizeLimit.empty() ? "unlimited" : c.fileSizeLimit;
  Result r = runProgram({"/bin/sh", "-c", "ulimit -f " + limit + " && exec \"$0\" \"$@\"",
                         IossimSession::iossimPath(), "io", "screenshot", path},
                        {"IOSSIM_HOME=" + session().home()}, 60s);
  if (c.inError.empty()) {
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, "iossim: cannot write " + path + ": " + c.inError + "\n");
  }
  c.check(folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenshotFile, testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace device_test
