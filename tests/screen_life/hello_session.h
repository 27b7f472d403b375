// The greeting app on a private simulated iPhone 14, with what the screen-life tests look at.
#pragma once

#include <source_location>
#include <string>
#include <vector>

#include "greeting_check.h"
#include "iossim_session.h"

namespace screen_life_test {

class HelloSession : public test_support::IossimSession {
 public:
  // Boots hello; `container` (when not empty) is the app's data container.
  void boot(const std::vector<std::string>& options = {}, const std::vector<std::string>& env = {});
  // Runs an iossim command that must succeed.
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
  // A container with Documents/sprig/settings.json holding `settings`; returns its path.
  std::string containerWithSettings(const std::string& settings) const;
};

// The text box on an iPhone 14 in portrait or landscape.
greeting_test::TextBox iphone14Box(bool landscape);

// "" when the screenshot is the greeting in `colors` at `box`.
std::string screenIs(const HelloSession& session, const greeting_test::TextBox& box,
                     greeting_test::Gray colors);

// Error entries: lines of the app's stderr holding `text`.
int linesContaining(const std::string& log, const std::string& text);

}  // namespace screen_life_test
