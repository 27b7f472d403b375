#include "iossim_session.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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

IossimSession::IossimSession() : state_(work_ / "home") {}

IossimSession::~IossimSession() {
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
  const int run = ++runs_;
  const std::string outPath = work() + "/iossim-" + std::to_string(run) + ".out";
  const std::string errPath = work() + "/iossim-" + std::to_string(run) + ".err";

  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
  auto set = [&](const std::string& entry) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(envStrings, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
    envStrings.push_back(entry);
  };
  set("IOSSIM_HOME=" + home());
  for (const std::string& e : env) set(e);
  std::vector<char*> envp, argv;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string binary = iossimPath();
  argv.push_back(binary.data());
  std::vector<std::string> argCopies = args;
  for (std::string& a : argCopies) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    if (!freopen(outPath.c_str(), "w", stdout) || !freopen(errPath.c_str(), "w", stderr))
      _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  Result result;
  if (pid < 0) return result;
  // iossim bounds all its own waits; this only keeps a broken iossim from hanging the suite.
  const auto deadline = std::chrono::steady_clock::now() + 90s;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "iossim did not finish within 90 s";
      break;
    }
    std::this_thread::sleep_for(2ms);
  }
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  return result;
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
  Result r = iossim({"status"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  try {
    return nlohmann::json::parse(r.out);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "status is not JSON: " << r.out;
    return nlohmann::json::object();
  }
}

Image IossimSession::screenshot() const {
  const std::string path = work() + "/shot-" + std::to_string(++runs_) + ".png";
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

bool IossimSession::waitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

}  // namespace test_support
