// What iossim does to files it is pointed at: it writes where it is told, the way cp or curl -o
// would; and what a launch leaves when it fails, or when iossim is killed in the middle of one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
using test_support::SharedProbeTest;
using test_support::processAlive;
using test_support::readFile;
using test_support::Result;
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

class Screenshot : public SharedProbeTest<ScreenshotTarget> {};

TEST_P(Screenshot, WritesWhereItIsToldAndLeavesNothingElse) {
  const ScreenshotTarget& t = GetParam();
  if (t.needsRoot && geteuid() != 0) GTEST_SKIP() << "mknod needs root";
  const std::string folder = session().work() + "/" + t.name;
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
  Result r = session().iossim({"io", "screenshot", path});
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
  EXPECT_EQ(session().status()["state"], "active");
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

// What is in the set's folder that is not a device is left as it is.
TEST(DeviceSetContent, ALifeKeepsWhatIsNotADevice) {
  IossimSession s;
  ASSERT_EQ(s.iossim({"list"}).exitCode, 0);  // makes the set
  write(s.home() + "/notes.txt", "keep");
  fs::create_directory(s.home() + "/project");
  write(s.home() + "/project/main.cpp", "int main() {}");
  const auto before = snapshot(s.home() + "/project");
  s.bootProbe();
  ASSERT_EQ(s.iossim({"shutdown", "all"}).exitCode, 0);
  EXPECT_EQ(readFile(s.home() + "/notes.txt"), "keep");
  EXPECT_EQ(snapshot(s.home() + "/project"), before);
}

// One file named for both streams, however spelled, is opened once: neither stream writes over
// the other.
TEST(ConsoleFiles, OneFileForBothStreamsKeepsEveryLine) {
  IossimSession s;
  s.installProbe();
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
    Result r = s.iossim({"launch", "--stdout=" + out, "--stderr=" + err, s.udid(),
                         IossimSession::kProbeId},
                        {"IOSSIM_CHILD_PROBE_EXIT_STATUS=3"});
    EXPECT_EQ(r.exitCode, 1);
    const std::string text = readFile(log);
    EXPECT_EQ(text.find("from before"), std::string::npos) << "a launch starts the log afresh";
    EXPECT_NE(text.find("probe: didFinishLaunching\n"), std::string::npos) << text;
    EXPECT_NE(text.find("probe: exiting with status 3 as asked\n"), std::string::npos) << text;
  }
}

// A FIFO as the console waits for its reader within the launch's limit, and meanwhile the
// device answers from its home screen instead of keeping other commands waiting.
TEST(ConsoleFiles, AFifoWithoutAReaderHoldsNobodyElseUp) {
  IossimSession s;
  s.installProbe();
  const std::string fifo = s.work() + "/console.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Result launch;
  std::thread launching([&] {
    launch = s.iossim({"launch", "--stdout=" + fifo, s.udid(), IossimSession::kProbeId});
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(s.status()["state"], "not running");
  EXPECT_EQ(s.iossim({"home"}).exitCode, 0) << "home at the home screen";
  EXPECT_EQ(s.iossim({"ui", "appearance"}).out, "light\n");
  std::string read;
  std::thread reader([&] { read = readFile(fifo); });
  launching.join();
  EXPECT_EQ(launch.exitCode, 0) << launch.err;
  ASSERT_EQ(s.iossim({"shutdown", s.udid()}).exitCode, 0);
  reader.join();
  EXPECT_NE(read.find("probe: didFinishLaunching\n"), std::string::npos) << read;
}

// A launch whose app ends before its first frame quotes the app's last stderr line, read only
// from a regular file and only its tail, shown escaped and cut; a FIFO or a device node given as
// --stderr is written to and never read back, so neither a FIFO's reader nor a zero-like device
// holds the launch up.
TEST(ConsoleFiles, AFailedLaunchQuotesOnlyTheTailOfARegularFileEscapedAndCut) {
  IossimSession s;
  s.installProbe();
  // The probe says its exit status on stderr as it was given.
  const std::string said = "3\x1b]0;owned\x07" + std::string(5000, 'x');
  const std::string file = s.work() + "/err.txt";
  Result r = s.iossim({"launch", "--stderr=" + file, s.udid(), IossimSession::kProbeId},
                      {"IOSSIM_CHILD_PROBE_EXIT_STATUS=" + said});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  const auto quote = r.err.find("its last stderr line: ");
  ASSERT_NE(quote, std::string::npos) << r.err;
  // The line's last 4 KiB, of which what a person reads.
  EXPECT_LE(r.err.size() - quote, 400u) << r.err;
  EXPECT_NE(r.err.find("xxx [... "), std::string::npos) << r.err;

  const std::string fifo = s.work() + "/err.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string read;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    read = readFile(fifo);  // to the end: until the last writer has closed it
    done = true;
  });
  r = s.iossim({"launch", "--stderr=" + fifo, s.udid(), IossimSession::kProbeId},
               {"IOSSIM_CHILD_PROBE_EXIT_STATUS=3"});
  // iossim and its app have ended; a writer of our own, opened and closed, ends a reader that
  // found none, so this wait too ends.
  EXPECT_TRUE(IossimSession::waitUntil([&] {
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) close(writer);
    return done.load();
  }));
  reader.join();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("exited with status 3"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("its last stderr line"), std::string::npos) << r.err;
  EXPECT_EQ(read, "probe: exiting with status 3 as asked\n");

  if (geteuid() != 0) GTEST_SKIP() << "mknod needs root";
  const std::string zero = s.work() + "/zero";
  ASSERT_EQ(mknod(zero.c_str(), S_IFCHR | 0600, makedev(1, 5)), 0);
  r = s.iossim({"launch", "--stderr=" + zero, s.udid(), IossimSession::kProbeId},
               {"IOSSIM_CHILD_PROBE_EXIT_STATUS=3"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("exited with status 3"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("its last stderr line"), std::string::npos) << r.err;
}

// Any process started for the device `udid`, alive now (the gated child before its exec
// included: it carries the app's environment from its start).
std::vector<int> appsOf(const std::string& udid) {
  std::vector<int> pids;
  // Entries of /proc/PID/environ are each ended by a NUL; one more in front makes every entry
  // "\0NAME=value\0".
  const std::string wanted = std::string(1, '\0') + "SIMULATOR_UDID=" + udid + '\0';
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

// A launch whose app cannot be recorded runs no app: here app.json cannot be written, as on a
// full disk. The process made for the app waits for its record, and ends without running it.
TEST(LaunchFailure, AnAppThatCannotBeRecordedNeverRuns) {
  IossimSession s;
  s.installProbe();
  Result r;
  {
    FileSizeLimit limit(250);  // the record is larger; iossim's one error line is not
    r = s.iossim({"launch", s.udid(), IossimSession::kProbeId});
  }
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("app.json"), std::string::npos) << r.err;
  EXPECT_EQ(appsOf(s.udid()), std::vector<int>{}) << "an app runs on, unrecorded";
  EXPECT_EQ(s.status()["state"], "not running");
  EXPECT_FALSE(fs::exists(s.state().socket())) << "the socket of an app that never ran";
  // And the next launch is not in the way of anything left.
  r = s.iossim({"launch", s.udid(), IossimSession::kProbeId});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

// kill -9 of iossim at any moment of a launch leaves either no app, or one that is recorded and
// answers on the device's socket: never an app nobody can reach, nor a socket the next launch
// removes while an app answers on it.
TEST(LaunchFailure, IossimKilledMidLaunchLeavesNoAppNobodyCanReach) {
  IossimSession s;
  s.installProbe();
  for (int delayMs : {0, 1, 2, 3, 5, 8, 12, 20, 35, 60, 100, 200}) {
    SCOPED_TRACE("killed after " + std::to_string(delayMs) + " ms");
    const std::string iossim = IossimSession::iossimPath();
    const std::string home = "IOSSIM_HOME=" + s.home();
    const pid_t launcher = fork();
    if (launcher == 0) {
      setenv("IOSSIM_HOME", s.home().c_str(), 1);
      const int null = open((s.work() + "/launch.out").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      dup2(null, 1);
      dup2(null, 2);
      execl(iossim.c_str(), iossim.c_str(), "launch", s.udid().c_str(), IossimSession::kProbeId,
            static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(launcher, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(launcher, SIGKILL);
    waitpid(launcher, nullptr, 0);
    // A process made for the app either runs on recorded, or ends at once without running it.
    std::vector<int> apps;
    IossimSession::waitUntil([&] {
      apps = appsOf(s.udid());
      return apps.empty() || fs::exists(s.state().appRecord());
    });
    ASSERT_LE(apps.size(), 1u);
    if (!apps.empty()) {
      // Recorded, and reachable: its status (once it serves) names it.
      const nlohmann::json record = nlohmann::json::parse(readFile(s.state().appRecord()));
      EXPECT_EQ(record["pid"], apps[0]);
      EXPECT_TRUE(IossimSession::waitUntil([&] {
        const Result r = s.iossim({"status", s.udid()});
        return r.exitCode == 0 && r.out.find("\"pid\":" + std::to_string(apps[0])) != std::string::npos;
      }));
    }
    // The next launch reaches that app (or starts one), and terminate ends it.
    Result r = s.iossim({"launch", s.udid(), IossimSession::kProbeId});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    if (!apps.empty()) {
      EXPECT_EQ(r.out, std::string(IossimSession::kProbeId) + ": " + std::to_string(apps[0]) + "\n");
    }
    r = s.iossim({"terminate", s.udid(), IossimSession::kProbeId});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(appsOf(s.udid()), std::vector<int>{});
  }
}

TEST(LaunchFailure, AMissingInterpreterIsNamed) {
  IossimSession s;
  const std::string bundle = s.work() + "/script.app";
  fs::create_directory(bundle);
  write(bundle + "/script", "#!/nonexistent/interpreter --flag\n");
  fs::permissions(bundle + "/script", fs::perms::owner_all);
  write(bundle + "/Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>org.sprig.script</string>
<key>CFBundleExecutable</key><string>script</string>
<key>CFBundleName</key><string>script</string>
<key>CFBundleVersion</key><string>1</string>
</dict></plist>
)");
  s.installApp(bundle, "org.sprig.script");
  Result r = s.iossim({"launch", s.udid(), "org.sprig.script"});
  EXPECT_EQ(r.exitCode, 1);
  const std::string installed =
      fs::canonical(s.home() + "/" + s.udid() + "/data/Containers/Bundle/Application/org.sprig.script/script.app/script");
  EXPECT_EQ(r.err, "iossim: cannot start " + installed +
                       ": its interpreter /nonexistent/interpreter does not exist\n");
  EXPECT_EQ(s.status()["state"], "not running");
}

// A device may be named like a value of a command; the value is still taken as the value.
TEST(DeviceArgument, AValueIsAValueWhateverTheDeviceIsCalled) {
  IossimSession s;
  const std::string file = s.work() + "/device.json";
  write(file, R"({"name": "landscape-left", "width_pt": 200, "height_pt": 300, "scale": 1})");
  s.bootProbe({"--device-file", file});
  Result r = s.iossim({"rotate", "landscape-left"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(s.status()["orientation"], "landscape-left");
  // Named as DEVICE, it still is one.
  EXPECT_EQ(s.iossim({"rotate", "landscape-left", "portrait"}).exitCode, 0);
  EXPECT_EQ(s.iossim({"status", "landscape-left"}).exitCode, 0);
}

}  // namespace
}  // namespace device_test
