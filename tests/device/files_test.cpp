// What iossim does to files it is pointed at and folders it shares with the user: it writes where
// it is told, the way cp or curl -o would, and deletes or truncates only what it made itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "iossim_session.h"

namespace device_test {
namespace {

namespace fs = std::filesystem;

void write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

bool isPng(const std::string& bytes) { return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0; }

// Names in `folder` that a failed or finished write may have left behind.
std::vector<std::string> leftovers(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename();
    if (name.find("partial") != std::string::npos) found.push_back(name);
  }
  return found;
}

struct ScreenshotTarget {
  std::string name;
  bool needsRoot;  // mknod
  // Makes what is at `path` before the screenshot (`folder` is the scratch folder).
  std::function<void(const std::string& folder, const std::string& path)> make;
  std::string argument;  // iossim's PATH, in the folder (but "-"); empty: "target"
  int exitCode;
  std::string inError;  // in the one stderr line, when it fails
  // Checks what is there afterwards; `out` is iossim's stdout, `read` what a FIFO reader got.
  std::function<void(const std::string& folder, const std::string& out, const std::string& read)>
      check;
};

void expectPngAt(const std::string& path) {
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << path;
  EXPECT_TRUE(isPng(readFile(path))) << path;
}

void expectCharDevice(const std::string& path, unsigned major, unsigned minor) {
  struct stat st {};
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << path << " is no longer a device node";
  EXPECT_EQ(st.st_rdev, makedev(major, minor));
}

const ScreenshotTarget kTargets[] = {
    {"RegularFileIsReplaced", false,
     [](const std::string&, const std::string& p) { write(p, "old"); }, "", 0, "",
     [](const std::string& f, const std::string&, const std::string&) {
       expectPngAt(f + "/target");
     }},
    {"MissingFileIsCreated", false, nullptr, "", 0, "",
     [](const std::string& f, const std::string&, const std::string&) {
       expectPngAt(f + "/target");
     }},
    {"SymlinkIsFollowed", false,
     [](const std::string& f, const std::string& p) {
       write(f + "/real", "keep");
       fs::create_symlink("real", p);
     },
     "", 0, "",
     [](const std::string& f, const std::string&, const std::string&) {
       EXPECT_TRUE(fs::is_symlink(f + "/target")) << "the link was replaced";
       EXPECT_EQ(fs::read_symlink(f + "/target"), "real");
       expectPngAt(f + "/real");
     }},
    {"DanglingSymlinkCreatesItsTarget", false,
     [](const std::string&, const std::string& p) { fs::create_symlink("made", p); }, "", 0, "",
     [](const std::string& f, const std::string&, const std::string&) {
       EXPECT_TRUE(fs::is_symlink(f + "/target"));
       expectPngAt(f + "/made");
     }},
    {"FifoReaderGetsThePng", false,
     [](const std::string&, const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "",
     0, "",
     [](const std::string& f, const std::string&, const std::string& read) {
       EXPECT_TRUE(fs::is_fifo(f + "/target"));
       EXPECT_TRUE(isPng(read)) << read.size() << " bytes read";
     }},
    {"NullDeviceStaysADevice", true,
     [](const std::string&, const std::string& p) {
       ASSERT_EQ(mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
     },
     "", 0, "",
     [](const std::string& f, const std::string&, const std::string&) {
       expectCharDevice(f + "/target", 1, 3);
     }},
    {"StandardOutput", false, nullptr, "-", 0, "",
     [](const std::string& f, const std::string& out, const std::string&) {
       EXPECT_TRUE(isPng(out)) << out.size() << " bytes on stdout";
       EXPECT_FALSE(fs::exists(f + "/-"));
     }},
    {"FolderIsRefused", false,
     [](const std::string&, const std::string& p) { fs::create_directory(p); }, "", 1,
     "target: Is a directory",
     [](const std::string& f, const std::string&, const std::string&) {
       EXPECT_TRUE(fs::is_empty(f + "/target"));
     }},
    {"FullDeviceIsAnError", true,
     [](const std::string&, const std::string& p) {
       ASSERT_EQ(mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 7)), 0);
     },
     "", 1, "target: No space left on device",
     [](const std::string& f, const std::string&, const std::string&) {
       expectCharDevice(f + "/target", 1, 7);
     }},
    {"MissingFolderIsAnError", false, nullptr, "missing/target.png", 1,
     "missing/target.png: No such file or directory",
     [](const std::string& f, const std::string&, const std::string&) {
       EXPECT_FALSE(fs::exists(f + "/missing"));
     }},
};

class Screenshot : public testing::TestWithParam<ScreenshotTarget> {
 protected:
  static void SetUpTestSuite() {
    session_ = new IossimSession;
    session_->bootProbe();
  }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }
  static IossimSession* session_;
};

IossimSession* Screenshot::session_ = nullptr;

TEST_P(Screenshot, WritesWhereItIsToldAndLeavesNothingElse) {
  const ScreenshotTarget& t = GetParam();
  if (t.needsRoot && geteuid() != 0) GTEST_SKIP() << "mknod needs root";
  const std::string folder = session_->work() + "/" + t.name;
  fs::create_directory(folder);
  const std::string argument = t.argument.empty() ? "target" : t.argument;
  const std::string path = argument == "-" ? argument : folder + "/" + argument;
  if (t.make) t.make(folder, path);

  // A FIFO's reader is another process's job; here a thread that opens it and reads to the end.
  std::string read;
  std::thread reader;
  if (fs::is_fifo(folder + "/target")) {
    reader = std::thread([&] { read = readFile(folder + "/target"); });
  }
  Result r = session_->iossim({"io", "screenshot", path});
  if (reader.joinable()) reader.join();

  EXPECT_EQ(r.exitCode, t.exitCode) << r.err;
  if (t.exitCode == 0) {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_EQ(r.err.rfind("iossim: cannot write " + path + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(t.inError), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  t.check(folder, r.out, read);
  EXPECT_EQ(leftovers(folder), std::vector<std::string>{});
  EXPECT_EQ(session_->status()["state"], "active");
}

INSTANTIATE_TEST_SUITE_P(Targets, Screenshot, testing::ValuesIn(kTargets),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace device_test
