// The greeting app on a private simulated iPhone 14, with what the screen-life tests look at.
#pragma once

#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "greeting_check.h"
#include "iossim_session.h"

namespace screen_life_test {

class HelloSession : public test_support::IossimSession {
 public:
  static constexpr const char* kHelloId = "org.sprig.hello";
  // Boots a device, installs hello.app and launches it (IossimSession::bootApp's options);
  // `settings`, when given, is written to Documents/sprig/settings.json in its data container
  // first.
  void boot(const std::vector<std::string>& options = {}, const std::vector<std::string>& env = {},
            const std::optional<std::string>& settings = std::nullopt);
  // Runs an iossim command that must succeed. `launch` and `terminate` alone name the session's
  // device and hello.
  void run(const std::vector<std::string>& args) const;

  int frames() const;
  // Waits for the frame count to pass `frames`; returns the new count. When none comes the test
  // fails at `where` and the result is `frames`.
  int waitForFrameAfter(int frames,
                        std::source_location where = std::source_location::current()) const;
  // Waits until status' key equals the value; the test fails at `where` when it never does.
  bool waitForStatus(const std::string& key, const std::string& value,
                     std::source_location where = std::source_location::current()) const;

  std::string appStderr() const;
};

// The text box on an iPhone 14 in portrait or landscape.
greeting_test::TextBox iphone14Box(bool landscape);

// "" when the screenshot is the greeting in `colors` at `box`.
std::string screenIs(const HelloSession& session, const greeting_test::TextBox& box,
                     greeting_test::Gray colors);

// Error entries: lines of the app's stderr holding `text`.
int linesContaining(const std::string& log, const std::string& text);

}  // namespace screen_life_test
