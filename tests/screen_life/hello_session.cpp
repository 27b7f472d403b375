#include "hello_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace screen_life_test {

void HelloSession::boot(const std::vector<std::string>& options,
                        const std::vector<std::string>& env,
                        const std::optional<std::string>& settings) {
  bootApp(HELLO_BUNDLE, kHelloId, options, env, [&](const std::string& container) {
    if (!settings) return;
    std::filesystem::create_directories(container + "/Documents/sprig");
    std::ofstream(container + "/Documents/sprig/settings.json", std::ios::binary) << *settings;
  });
}

void HelloSession::run(const std::vector<std::string>& given) const {
  std::vector<std::string> args = given;
  if (args == std::vector<std::string>{"launch"} || args == std::vector<std::string>{"terminate"})
    args.insert(args.end(), {udid(), kHelloId});
  const test_support::Result r = iossim(args);
  ASSERT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
}

int HelloSession::frames() const { return status().value("frames", -1); }

int HelloSession::waitForFrameAfter(int before, std::source_location where) const {
  int now = before;
  waitUntil(
      [&] {
        now = frames();
        return now > before;
      },
      where);
  return now;
}

bool HelloSession::waitForStatus(const std::string& key, const std::string& value,
                                 std::source_location where) const {
  return waitUntil(
      [&] {
        const nlohmann::json s = status();
        return s.contains(key) && s[key].is_string() && s[key] == value;
      },
      where);
}

std::string HelloSession::appStderr() const { return test_support::readFile(state().stderrLog()); }

greeting_test::TextBox iphone14Box(bool landscape) {
  return landscape ? greeting_test::expectedTextBox(3.0, 141, 0)
                   : greeting_test::expectedTextBox(3.0, 0, 141);
}

std::string screenIs(const HelloSession& session, const greeting_test::TextBox& box,
                     greeting_test::Gray colors) {
  return greeting_test::checkGreeting(session.screenshot(), box, colors);
}

int linesContaining(const std::string& log, const std::string& text) {
  std::istringstream in(log);
  int count = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find(text) != std::string::npos) ++count;
  }
  return count;
}

}  // namespace screen_life_test
