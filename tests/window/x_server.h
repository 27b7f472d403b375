// What the window tests need of X: an Xvfb of their own, the X tools run against it, and the
// little Xlib that no tool does (finding the device's window, asking it to close).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_folder.h"

namespace window_test {

// An Xvfb on a display number it picks itself (-displayfd), so tests can run side by side. Its
// stdin is empty; what it says goes to a log in a scratch folder of its own, gone with it.
class XServer {
 public:
  // Whether Xvfb is installed (on PATH).
  static bool available();
  // Throws std::runtime_error when the server does not come up within 20 s.
  XServer(int width, int height);
  ~XServer();  // stops it if it still runs
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& display() const { return display_; }  // ":N"
  // Ends the server at once (SIGKILL) and reaps it, as a display that goes away.
  void kill();

 private:
  test_support::ScratchFolder scratch_{"xvfb"};  // holds its log
  int pid_ = -1;
  std::string display_;
};

// Runs `argv` (the first looked up on PATH) with DISPLAY set to `display` and `env`'s NAME=value
// entries added; gives up after 60 s. A tool that is not installed: exitCode -1, and err says so.
test_support::Result runTool(const std::vector<std::string>& argv, const std::string& display,
                             const std::vector<std::string>& env = {});

struct WindowInfo {
  unsigned long id = 0;
  int x = 0, y = 0, width = 0, height = 0;  // in root coordinates
  std::string title;                        // _NET_WM_NAME
};

// The mapped top-level window of class "iossim", if there is one.
std::optional<WindowInfo> findDeviceWindow(const std::string& display);

// What a window manager sends when the window's close button is pressed (there is none here).
void sendDeleteWindow(const std::string& display, unsigned long window);

}  // namespace window_test
