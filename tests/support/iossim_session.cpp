#include "iossim_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "sim/device_config.h"
#include "sim/unix_address.h"

extern char** environ;

namespace test_support {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool processAlive(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return false;
  auto close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

int connectTo(const std::string& path) {
  const std::optional<sockaddr_un> a = sim::unixAddress(path);
  if (!a) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&*a), sizeof *a) != 0) {
    close(fd);
    return -1;
  }
  timeval tv{30, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  return fd;
}

int count(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (auto pos = haystack.find(needle); pos != std::string::npos;
       pos = haystack.find(needle, pos + 1)) {
    ++n;
  }
  return n;
}

IossimSession::IossimSession() : home_(work_ / "set") {}

void IossimSession::startProbe(const std::vector<std::string>& env, bool withSocket,
                               bool handOver) {
  ASSERT_EQ(started_, -1) << "one probe per session";
  state_ = DevicePaths(work_ / "direct", kProbeId);
  fs::create_directories(state_.container() + "/Documents");
  fs::create_directories(state_.logs());
  // The test's environment, then the device's places, then the test's own settings.
  std::map<std::string, std::string> merged;
  auto put = [&](const std::string& entry) {
    const auto eq = entry.find('=');
    if (eq != std::string::npos) merged[entry.substr(0, eq)] = entry.substr(eq + 1);
  };
  for (char** e = environ; *e; ++e) put(*e);
  merged.erase(sim::launch::kSocket);
  merged.erase(sim::launch::kSocketFd);
  int listening = -1;
  if (withSocket && handOver) {
    const std::optional<sockaddr_un> a = sim::unixAddress(state_.socket());
    ASSERT_TRUE(a) << sim::tooLongPath(state_.socket());
    listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&*a), sizeof *a), 0)
        << state_.socket();
    ASSERT_EQ(listen(listening, 16), 0);
    merged[sim::launch::kSocketFd] = "3";
  } else if (withSocket) {
    merged[sim::launch::kSocket] = state_.socket();
  }
  merged[sim::launch::kContainer] = state_.container();
  for (const std::string& entry : env) put(entry);
  std::vector<std::string> entries;
  for (const auto& [name, value] : merged) entries.push_back(name + "=" + value);
  // Built before fork: the child only makes system calls.
  const std::string probe = probePath();
  std::vector<char*> argv = {const_cast<char*>(probe.c_str()), nullptr};
  std::vector<char*> envp;
  for (const std::string& e : entries) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const int out = open(state_.stdoutLog().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int err = open(state_.stderrLog().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(out, 0) << state_.stdoutLog();
  ASSERT_GE(err, 0) << state_.stderrLog();
  started_ = fork();
  if (started_ == 0) {
    if (dup2(out, 1) >= 0 && dup2(err, 2) >= 0 && (listening < 0 || dup2(listening, 3) == 3))
      execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(out);
  close(err);
  if (listening >= 0) close(listening);  // the probe's alone now, as iossim hands it over
  ASSERT_GT(started_, 0) << "fork: " << std::strerror(errno);
  if (!withSocket) return;
  const bool served = test_support::waitUntil(
      [&] {
        if (const int fd = connectTo(state_.socket()); fd >= 0) {
          close(fd);
          return true;
        }
        int status = 0;
        if (waitpid(started_, &status, WNOHANG) == started_) {
          started_ = -1;
          return true;
        }
        return false;
      },
      kDevicePatience);
  ASSERT_TRUE(served);
  ASSERT_NE(started_, -1) << "the device ended before serving its socket:\n"
                          << readFile(state_.stdoutLog()) << readFile(state_.stderrLog());
}

int IossimSession::waitForExit() {
  int status = 0;
  if (started_ <= 0) {
    ADD_FAILURE() << "no probe started by this session is running";
    return status;
  }
  const bool ended = test_support::waitUntil(
      [&] {
        rusage usage{};
        if (wait4(started_, &status, WNOHANG, &usage) != started_) return false;
        peakRssKb_ = usage.ru_maxrss;
        return true;
      },
      kDevicePatience);
  if (!ended) {
    kill(started_, SIGKILL);
    waitpid(started_, &status, 0);
  }
  started_ = -1;
  return status;
}

namespace {

// Every device folder of the set at `home`, with its record's JSON.
std::vector<std::pair<std::string, nlohmann::json>> devicesIn(const std::string& home) {
  std::vector<std::pair<std::string, nlohmann::json>> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(home, ec)) {
    const std::string record = entry.path() / DevicePaths::Names::kRecord;
    if (!fs::is_regular_file(fs::symlink_status(record))) continue;
    try {
      found.emplace_back(entry.path(), nlohmann::json::parse(readFile(record)));
    } catch (const std::exception&) {
      // A damaged device: a test made it so.
    }
  }
  return found;
}

}  // namespace

IossimSession::~IossimSession() {
  if (started_ > 0) {
    kill(started_, SIGKILL);
    waitpid(started_, nullptr, 0);
  }
  std::vector<int> apps;
  std::vector<std::string> errLogs;
  if (state_.folder().find(work_.path() + "/direct") == 0) errLogs.push_back(state_.stderrLog());
  bool booted = false;
  for (const auto& [folder, record] : devicesIn(home_)) {
    booted = booted || record.value("state", "") == "Booted";
    try {
      apps.push_back(nlohmann::json::parse(readFile(folder + "/" + DevicePaths::Names::kApp))
                         .at("pid")
                         .get<int>());
    } catch (const std::exception&) {
      // No app recorded.
    }
    std::error_code ec;
    for (const auto& log : fs::directory_iterator(folder + "/" + DevicePaths::Names::kLogs, ec))
      if (log.path().string().ends_with(".stderr.log")) errLogs.push_back(log.path());
  }
  if (booted) {
    Result r = iossim({"shutdown", "all"});
    EXPECT_EQ(r.exitCode, 0) << "shutdown at the end of the test: " << r.err;
  }
  for (int pid : apps) {
    if (pid > 1) {
      EXPECT_FALSE(processAlive(pid)) << "the app (pid " << pid << ") outlived shutdown";
    }
  }
  // A sanitizer in an app reports on its stderr; whatever the test expected there, a report
  // is a fault of its own.
  for (const std::string& log : errLogs) {
    const std::string appErr = readFile(log);
    for (const char* mark : {"Sanitizer", "runtime error:"}) {
      EXPECT_EQ(appErr.find(mark), std::string::npos) << log << ":\n" << appErr;
    }
  }
}

std::string IossimSession::iossimPath() { return IOSSIM_BINARY; }

std::string IossimSession::probeBundle() { return PROBE_BUNDLE; }

std::string IossimSession::probePath() { return PROBE_BINARY; }

std::string IossimSession::deviceFor(const std::string& type) const {
  const bool isFile = type.find('/') != std::string::npos || type.ends_with(".json");
  if (isFile) {
    std::string name;
    try {
      name = nlohmann::json::parse(readFile(type)).at("name").get<std::string>();
    } catch (const std::exception& e) {
      ADD_FAILURE() << type << ": " << e.what();
      return "";
    }
    const Result r = iossim({"create", name, type});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out.substr(0, r.out.find('\n'));
  }
  if (!fs::exists(home_)) iossim({"list"});  // iossim makes the set, with its devices
  for (const auto& [folder, record] : devicesIn(home_))
    if (record.value("name", "") == type && record.value("state", "") == "Shutdown")
      return fs::path(folder).filename();
  const Result r = iossim({"create", type, type});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.out.substr(0, r.out.find('\n'));
}

namespace {

// The options of bootApp: the device type, then boot's and launch's own.
struct AppOptions {
  std::string type = "iPhone 14";
  std::vector<std::string> boot, launch;
};

AppOptions splitOptions(const std::vector<std::string>& options) {
  AppOptions split;
  std::string& type = split.type;
  std::vector<std::string>& boot = split.boot;
  std::vector<std::string>& launch = split.launch;
  for (size_t i = 0; i < options.size(); ++i) {
    const std::string& o = options[i];
    const bool takesValue = o != "--window";
    const std::string value = takesValue && i + 1 < options.size() ? options[i + 1] : "";
    if (o == "--device" || o == "--device-file") {
      type = value;
    } else if (o == "--stdout" || o == "--stderr") {
      launch.push_back(o + "=" + value);
    } else {
      boot.push_back(o);
      if (takesValue) boot.push_back(value);
    }
    if (takesValue) ++i;
  }
  return split;
}

}  // namespace

void IossimSession::installApp(const std::string& bundle, const std::string& bundleId,
                               const std::vector<std::string>& options,
                               const std::vector<std::string>& env) const {
  const AppOptions split = splitOptions(options);
  const std::string udid = deviceFor(split.type);
  ASSERT_FALSE(udid.empty());
  std::vector<std::string> boot = {"boot", udid};
  boot.insert(boot.end(), split.boot.begin(), split.boot.end());
  Result r = iossim(boot, env);
  ASSERT_EQ(r.exitCode, 0) << "boot: " << r.err;
  r = iossim({"install", udid, bundle});
  ASSERT_EQ(r.exitCode, 0) << "install: " << r.err;
  udid_ = udid;
  state_ = DevicePaths(home_ + "/" + udid, bundleId);
}

void IossimSession::bootApp(const std::string& bundle, const std::string& bundleId,
                            const std::vector<std::string>& options,
                            const std::vector<std::string>& env,
                            const std::function<void(const std::string&)>& prepare) const {
  installApp(bundle, bundleId, options, env);
  if (::testing::Test::HasFatalFailure()) return;
  if (prepare) prepare(state_.container());
  std::vector<std::string> launch = {"launch"};
  const AppOptions split = splitOptions(options);
  launch.insert(launch.end(), split.launch.begin(), split.launch.end());
  launch.push_back(udid_);
  launch.push_back(bundleId);
  Result r = iossim(launch, env);
  ASSERT_EQ(r.exitCode, 0) << "launch: " << r.err;
  ASSERT_EQ(r.out.rfind(bundleId + ": ", 0), 0u) << r.out;
  ASSERT_EQ(r.err, "");
}

Result IossimSession::iossim(const std::vector<std::string>& args,
                             const std::vector<std::string>& env) const {
  std::vector<std::string> argv = {iossimPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> entries = {"IOSSIM_HOME=" + home()};
  entries.insert(entries.end(), env.begin(), env.end());
  // iossim bounds all its own waits; this only keeps a broken iossim from hanging the suite.
  return runProgram(argv, entries, 90s);
}

nlohmann::json IossimSession::status() const {
  std::string text;
  if (started_ > 0) {
    const sim::RawReply r = request("status");
    EXPECT_EQ(r.line.rfind("ok ", 0), 0u) << "status: " << r.line;
    if (r.line.rfind("ok ", 0) == 0) text = r.line.substr(3);
  } else {
    const Result r = iossim({"status", udid_.empty() ? "booted" : udid_});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    text = r.out;
  }
  try {
    return nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "status is not JSON: " << text;
    return nlohmann::json::object();
  }
}

nlohmann::json IossimSession::waitForStatus(const std::function<bool(const nlohmann::json&)>& done,
                                            std::source_location where) const {
  nlohmann::json s;
  if (!test_support::waitUntil(
          [&] {
            s = status();
            return s.empty() || done(s);
          },
          kDevicePatience, where)) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << "the device never reached the awaited state; last status " << s.dump();
  }
  return s;
}

Image IossimSession::screenshot() const {
  const std::string path = work() + "/shot-" + std::to_string(++shots_) + ".png";
  Result r = iossim({"io", udid_.empty() ? "booted" : udid_, "screenshot", path});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  if (r.exitCode != 0) return {};
  return readPng(path);
}

std::vector<std::string> IossimSession::console() const {
  std::vector<std::string> lines;
  std::istringstream text(readFile(state_.stdoutLog()));
  const std::string prefix = "probe: ";
  for (std::string line; std::getline(text, line);)
    if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
  return lines;
}

std::vector<std::string> IossimSession::callbacks() const {
  static const char* const kCallbacks[] = {"didFinishLaunching",
                                           "viewDidLoad",
                                           "makeKeyAndVisible done",
                                           "didBecomeActive",
                                           "willResignActive",
                                           "didEnterBackground",
                                           "willTerminate",
                                           "traitCollectionDidChange",
                                           "viewWillTransitionToSize",
                                           "viewDidTransitionToSize",
                                           "touches"};
  std::vector<std::string> lines;
  for (const std::string& line : console())
    for (const char* name : kCallbacks)
      if (line.rfind(name, 0) == 0) lines.push_back(line);
  return lines;
}

}  // namespace test_support
