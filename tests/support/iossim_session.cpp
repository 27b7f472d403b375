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
#include <sstream>
#include <thread>

#include "sim/device_config.h"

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
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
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

IossimSession::IossimSession() : state_(work_ / "home") {}

void IossimSession::startProbe(const std::vector<std::string>& env, bool withSocket) {
  ASSERT_EQ(started_, -1) << "one probe per session";
  fs::create_directories(state_.container() + "/Documents");
  // The test's environment, then the device's places, then the test's own settings.
  std::map<std::string, std::string> merged;
  auto put = [&](const std::string& entry) {
    const auto eq = entry.find('=');
    if (eq != std::string::npos) merged[entry.substr(0, eq)] = entry.substr(eq + 1);
  };
  for (char** e = environ; *e; ++e) put(*e);
  merged.erase(sim::launch::kSocket);
  if (withSocket) merged[sim::launch::kSocket] = state_.socket();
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
    if (dup2(out, 1) >= 0 && dup2(err, 2) >= 0) execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(out);
  close(err);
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

IossimSession::~IossimSession() {
  if (started_ > 0) {
    kill(started_, SIGKILL);
    waitpid(started_, nullptr, 0);
  }
  const std::string record = state_.record();
  if (fs::exists(record)) {
    int pid = 0;
    try {
      pid = nlohmann::json::parse(readFile(record)).at("pid").get<int>();
    } catch (const std::exception&) {
    }
    Result r = iossim({"shutdown"});
    EXPECT_EQ(r.exitCode, 0) << "shutdown at the end of the test: " << r.err;
    if (pid > 0) {
      EXPECT_FALSE(processAlive(pid)) << "the app (pid " << pid << ") outlived shutdown";
    }
  }
  // A sanitizer in the app reports on its stderr; whatever the test expected there, a report
  // is a fault of its own.
  const std::string appErr = readFile(state_.stderrLog());
  for (const char* mark : {"Sanitizer", "runtime error:"}) {
    EXPECT_EQ(appErr.find(mark), std::string::npos) << "the app's stderr:\n" << appErr;
  }
}

std::string IossimSession::iossimPath() { return IOSSIM_BINARY; }

std::string IossimSession::probePath() { return PROBE_BINARY; }

Result IossimSession::iossim(const std::vector<std::string>& args,
                             const std::vector<std::string>& env) const {
  std::vector<std::string> argv = {iossimPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> entries = {"IOSSIM_HOME=" + home()};
  entries.insert(entries.end(), env.begin(), env.end());
  // iossim bounds all its own waits; this only keeps a broken iossim from hanging the suite.
  return runProgram(argv, entries, 90s);
}

void IossimSession::bootProbe(const std::vector<std::string>& options,
                              const std::vector<std::string>& env) const {
  std::vector<std::string> args = {"boot"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(probePath());
  Result r = iossim(args, env);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.err, "");
}

nlohmann::json IossimSession::status() const {
  std::string text;
  if (started_ > 0) {
    const sim::RawReply r = request("status");
    EXPECT_EQ(r.line.rfind("ok ", 0), 0u) << "status: " << r.line;
    if (r.line.rfind("ok ", 0) == 0) text = r.line.substr(3);
  } else {
    const Result r = iossim({"status"});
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
  Result r = iossim({"io", "screenshot", path});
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
