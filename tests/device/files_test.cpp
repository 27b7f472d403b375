// What iossim does to files it is pointed at and folders it shares with the user: it writes where
// it is told, the way cp or curl -o would, and deletes or truncates only what it made itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "iossim_session.h"

namespace device_test {
namespace {

using test_support::IossimSession;
using test_support::processAlive;
using test_support::readFile;
using test_support::Result;
using test_support::StateFolderPaths;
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
     [](const std::string&, const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "", 0,
     "",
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

// Every file and folder below `root`, with the contents of the files: what "left as it is" means.
std::map<std::string, std::string> snapshot(const std::string& root) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root);
    found[name] = entry.is_regular_file() ? readFile(entry.path()) : "<folder>";
  }
  return found;
}

struct KeptContent {
  std::string name;
  std::function<void(const StateFolderPaths& home)> make;
  bool boots;  // the boot goes ahead beside it; else it is refused, naming `refused`
  std::function<std::string(const StateFolderPaths& home)> refused;
};

const KeptContent kKept[] = {
    {"UsersContainer",
     [](const StateFolderPaths& h) {
       fs::create_directories(h.container() + "/w");
       write(h.container() + "/w/f", "data");
     },
     false, &StateFolderPaths::container},
    {"UsersStdoutLog", [](const StateFolderPaths& h) { write(h.stdoutLog(), "my notes\n"); }, false,
     &StateFolderPaths::stdoutLog},
    {"UsersStderrLog", [](const StateFolderPaths& h) { write(h.stderrLog(), "my notes\n"); }, false,
     &StateFolderPaths::stderrLog},
    {"UsersLockFile", [](const StateFolderPaths& h) { write(h.lock(), "my lock\n"); }, true,
     nullptr},
    {"FolderWhereTheRecordIsWritten",
     [](const StateFolderPaths& h) { fs::create_directory(h.record() + ".new"); }, true, nullptr},
    {"UnrelatedFiles",
     [](const StateFolderPaths& h) {
       write(h.folder() + "/notes.txt", "keep");
       fs::create_directory(h.folder() + "/project");
       write(h.folder() + "/project/main.cpp", "int main() {}");
     },
     true, nullptr},
};

class StateFolderContent : public testing::TestWithParam<KeptContent> {};

TEST_P(StateFolderContent, BootKeepsWhatItDidNotMake) {
  const KeptContent& c = GetParam();
  IossimSession s;
  fs::create_directory(s.home());
  fs::permissions(s.home(), fs::perms::owner_all);
  c.make(s.state());
  const auto before = snapshot(s.home());

  Result r = s.iossim({"boot", IossimSession::probePath()});
  if (c.boots) {
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(s.iossim({"shutdown"}).exitCode, 0);
    // Booted again over what the first boot made: it clears only its own.
    ASSERT_EQ(s.iossim({"boot", IossimSession::probePath()}).exitCode, 0);
    ASSERT_EQ(s.iossim({"shutdown"}).exitCode, 0);
  } else {
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "iossim: " + c.refused(s.state()) +
                         " was not made by iossim, which leaves it as it is: move it away, or pick "
                         "another IOSSIM_HOME\n");
    EXPECT_EQ(s.iossim({"status"}).err, "iossim: no device is booted\n");
  }
  const auto after = snapshot(s.home());
  for (const auto& [name, contents] : before) {
    auto now = after.find(name);
    ASSERT_NE(now, after.end()) << name << " was deleted";
    EXPECT_EQ(now->second, contents) << name << " was changed";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StateFolderContent, testing::ValuesIn(kKept),
                         [](const auto& info) { return info.param.name; });

// What iossim made itself it clears at the next boot: the container and the default logs.
TEST(StateFolder, BootClearsOnlyWhatItMade) {
  IossimSession s;
  s.bootProbe();
  const std::string container = s.state().container();
  write(container + "/Documents/old", "x");
  write(container + "/Library", "x");
  ASSERT_EQ(s.iossim({"shutdown"}).exitCode, 0);
  ASSERT_NE(readFile(s.state().stdoutLog()), "");
  s.bootProbe();
  EXPECT_EQ(snapshot(container), (std::map<std::string, std::string>{{"Documents", "<folder>"}}));
  EXPECT_EQ(readFile(s.state().stdoutLog()).find("probe: didFinishLaunching"),
            readFile(s.state().stdoutLog()).rfind("probe: didFinishLaunching"))
      << "the old console was kept";
  // The GPU driver's cache is kept with the device, from one boot to the next.
  EXPECT_TRUE(fs::is_directory(s.home() + "/mesa_shader_cache"));
  // A record that iossim did not write is not removed: the shutdown says so.
  const std::string record = s.state().record();
  const std::string text = readFile(record);
  fs::remove(record);
  write(record, text);
  Result r = s.iossim({"shutdown"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "iossim: " + record + " was not made by iossim, which leaves it as it is\n");
  EXPECT_EQ(readFile(record), text);
  fs::remove(record);
}

// One file named for both streams, however spelled, is opened once: neither stream writes over
// the other.
TEST(ConsoleFiles, OneFileForBothStreamsKeepsEveryLine) {
  IossimSession s;
  fs::create_directories(s.work() + "/logs/sub");
  const std::string log = s.work() + "/logs/console.log";
  const std::vector<std::pair<std::string, std::string>> spellings = {
      {log, log},
      {log, s.work() + "/logs/sub/../console.log"},
      {log, s.work() + "/logs/./console.log"},
  };
  for (const auto& [out, err] : spellings) {
    SCOPED_TRACE(err);
    write(log, "from before\n");
    Result r = s.iossim({"boot", "--stdout", out, "--stderr", err, IossimSession::probePath()},
                        {"IOSSIM_CHILD_PROBE_EXIT_STATUS=3"});
    EXPECT_EQ(r.exitCode, 1);
    const std::string text = readFile(log);
    EXPECT_EQ(text.find("from before"), std::string::npos) << "a boot starts the log afresh";
    EXPECT_NE(text.find("probe: didFinishLaunching\n"), std::string::npos) << text;
    EXPECT_NE(text.find("probe: exiting with status 3 as asked\n"), std::string::npos) << text;
  }
}

// A FIFO as the console waits for its reader within the boot's limit, and meanwhile the
// device says it is booting instead of keeping other commands waiting.
TEST(ConsoleFiles, AFifoWithoutAReaderHoldsNobodyElseUp) {
  IossimSession s;
  const std::string fifo = s.work() + "/console.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Result boot;
  std::thread booting([&] {
    boot = s.iossim({"boot", "--stdout", fifo, IossimSession::probePath()});
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  for (const char* command : {"shutdown", "status", "home"}) {
    SCOPED_TRACE(command);
    Result r = s.iossim({command});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "iossim: the device is booting; try again once it has booted\n");
  }
  std::string read;
  std::thread reader([&] { read = readFile(fifo); });
  booting.join();
  EXPECT_EQ(boot.exitCode, 0) << boot.err;
  ASSERT_EQ(s.iossim({"shutdown"}).exitCode, 0);
  reader.join();
  EXPECT_NE(read.find("probe: didFinishLaunching\n"), std::string::npos) << read;
}

// Any app process whose control socket is the one of `home`, alive now.
std::vector<int> appsOf(const std::string& home) {
  std::vector<int> pids;
  // Entries of /proc/PID/environ are each ended by a NUL; one more in front makes every entry
  // "\0NAME=value\0".
  const std::string wanted =
      std::string(1, '\0') + "IOSSIM_SOCKET=" + StateFolderPaths(home).socket() + '\0';
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string env = '\0' + readFile(entry.path().string() + "/environ");
    if (env.find(wanted) != std::string::npos && processAlive(std::stoi(name)))
      pids.push_back(std::stoi(name));
  }
  return pids;
}

// A file size limit for this process and what it starts, as a full disk would be for files
// beyond `bytes`; writes past it fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedAction_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedAction_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*savedAction_)(int) = nullptr;
};

// A boot that fails after the app started ends the app before it reports: here the record
// cannot be written, as on a full disk.
TEST(BootFailure, TheAppStartedIsEndedBeforeBootReports) {
  IossimSession s;
  s.bootProbe();  // makes the container and logs, so the next boot writes only its record
  ASSERT_EQ(s.iossim({"shutdown"}).exitCode, 0);
  Result r;
  {
    FileSizeLimit limit(300);  // the record is larger; iossim's one error line is not
    r = s.iossim({"boot", IossimSession::probePath()});
  }
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("cannot write " + s.state().record() + ": File too large"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(appsOf(s.home()), std::vector<int>{}) << "the app runs on, unreachable";
  EXPECT_EQ(s.iossim({"status"}).err, "iossim: no device is booted\n");
}

TEST(BootFailure, AMissingInterpreterIsNamed) {
  IossimSession s;
  const std::string app = s.work() + "/script-app";
  write(app, "#!/nonexistent/interpreter --flag\n");
  fs::permissions(app, fs::perms::owner_all);
  Result r = s.iossim({"boot", app});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "iossim: cannot start " + app +
                       ": its interpreter /nonexistent/interpreter does not exist\n");
}

// A device may be named like a value of a command; the value is still taken as the value.
TEST(DeviceArgument, AValueIsAValueWhateverTheDeviceIsCalled) {
  IossimSession s;
  const std::string file = s.work() + "/device.json";
  write(file, R"({"name": "landscape-left", "width_pt": 200, "height_pt": 300, "scale": 1})");
  s.bootProbe({"--device-file", file});
  Result r = s.iossim({"rotate", "landscape-left"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(
      IossimSession::waitUntil([&] { return s.status()["orientation"] == "landscape-left"; }));
  // Named as DEVICE, it still is one.
  EXPECT_EQ(s.iossim({"rotate", "landscape-left", "portrait"}).exitCode, 0);
  EXPECT_EQ(s.iossim({"status", "landscape-left"}).exitCode, 0);
}

}  // namespace
}  // namespace device_test
