#include "iossim_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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
