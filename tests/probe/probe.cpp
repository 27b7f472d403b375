// The probe app: tells the console about every callback the system makes, and draws a screen
// whose every feature is a fact about the device: the background says the appearance (white
// light, black dark), the drawable's size the orientation, and a 100x100-pixel red square sits
// at the safe area's top-left corner.
//
// Environment (hand it over with IOSSIM_CHILD_...):
//   PROBE_ANIMATE=1         present on every refresh, not only after a change
//   PROBE_EXIT_STATUS=N     exit with N instead of launching
//   PROBE_RAISE=N           raise signal N instead of launching
//   PROBE_GL_IN_BACKGROUND=1  clear the screen from didEnterBackground, as an app must not
//   PROBE_LAUNCH_MS=N       take N ms in didFinishLaunching, before its window, as a slow launch
//                           does: the device serves no request meanwhile
#include <GLES2/gl2.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ios/platform.h"

extern char** environ;

namespace {

void say(const std::string& line) {
  std::printf("probe: %s\n", line.c_str());
  std::fflush(stdout);  // the console is a file: tests read it while the app runs
}

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

std::string sizeText(ios::Size s) { return number(s.width) + "x" + number(s.height); }

const char* styleName(ios::UserInterfaceStyle style) {
  switch (style) {
    case ios::UserInterfaceStyle::Dark:
      return "dark";
    case ios::UserInterfaceStyle::Light:
      return "light";
    case ios::UserInterfaceStyle::Unspecified:
      break;
  }
  return "unspecified";
}

const char* phaseName(ios::TouchPhase phase) {
  switch (phase) {
    case ios::TouchPhase::Began:
      return "began";
    case ios::TouchPhase::Moved:
      return "moved";
    case ios::TouchPhase::Ended:
      return "ended";
    case ios::TouchPhase::Cancelled:
      break;
  }
  return "cancelled";
}

const char* orientationName(ios::InterfaceOrientation orientation) {
  switch (orientation) {
    case ios::InterfaceOrientation::Portrait:
      return "portrait";
    case ios::InterfaceOrientation::PortraitUpsideDown:
      return "portrait-upside-down";
    case ios::InterfaceOrientation::LandscapeRight:
      return "landscape-right";
    case ios::InterfaceOrientation::LandscapeLeft:
      return "landscape-left";
    case ios::InterfaceOrientation::Unknown:
      break;
  }
  return "unknown";
}

class ProbeController : public ios::ViewController {
 public:
  explicit ProbeController(ios::Window& window) : window_(window) {
    const char* animate = std::getenv("PROBE_ANIMATE");
    animate_ = animate && std::string(animate) == "1";
  }

  // Something on screen is out of date: draw at the next refresh.
  void invalidate() { dirty_ = true; }

  void viewDidLoad() override { say("viewDidLoad"); }
  void viewWillTransitionToSize(ios::Size size) override {
    say("viewWillTransitionToSize " + sizeText(size));
  }
  void viewDidTransitionToSize(ios::Size size) override {
    say("viewDidTransitionToSize " + sizeText(size));
    invalidate();
  }
  void traitCollectionDidChange() override {
    say(std::string("traitCollectionDidChange ") + styleName(window_.userInterfaceStyle()));
    invalidate();
  }
  void touchesChanged(const std::vector<ios::Touch>& touches) override {
    std::string line = "touches " + std::to_string(touches.size());
    for (const ios::Touch& t : touches) line += std::string(" ") + phaseName(t.phase);
    say(line);
  }

  void displayRefresh(ios::GLView& view) override {
    if (!dirty_ && !animate_) return;
    const int w = view.drawableWidth(), h = view.drawableHeight();
    const bool dark = window_.userInterfaceStyle() == ios::UserInterfaceStyle::Dark;
    const double scale = ios::Application::shared().mainScreen().nativeScale();
    const ios::EdgeInsets insets = window_.safeAreaInsets();
    const int left = static_cast<int>(std::lround(insets.left * scale));
    const int top = static_cast<int>(std::lround(insets.top * scale));

    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(dark ? 0.f : 1.f, dark ? 0.f : 1.f, dark ? 0.f : 1.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    // GL's rows count from the bottom; the square's top edge is `top` pixels from the top.
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, h - top - kSquare, kSquare, kSquare);
    glClearColor(1.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    if (!view.presentRenderbuffer()) {
      say("presentRenderbuffer refused");
      return;
    }
    if (dirty_) say("presented " + std::to_string(w) + "x" + std::to_string(h));
    dirty_ = false;
  }

 private:
  static constexpr int kSquare = 100;
  ios::Window& window_;
  bool dirty_ = true;
  bool animate_ = false;
};

class ProbeNotifications : public ios::UserNotificationCenterDelegate {};

class ProbeDelegate : public ios::ApplicationDelegate {
 public:
  void didFinishLaunching() override {
    say("didFinishLaunching");
    if (const char* status = std::getenv("PROBE_EXIT_STATUS")) {
      std::fprintf(stderr, "probe: exiting with status %s as asked\n", status);
      std::exit(std::atoi(status));
    }
    if (const char* sig = std::getenv("PROBE_RAISE")) {
      std::fprintf(stderr, "probe: raising signal %s as asked\n", sig);
      std::fflush(stderr);
      std::signal(std::atoi(sig), SIG_DFL);
      std::raise(std::atoi(sig));
    }
    if (const char* ms = std::getenv("PROBE_LAUNCH_MS"))
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      for (char& c : entry)
        if (c == '\n') c = ' ';
      say("env " + entry);
    }
    say("model " + ios::deviceModel());
    say("documents " + ios::documentsDirectory());

    ios::Application& app = ios::Application::shared();
    ios::Window& window = app.createWindow();
    controller_ = std::make_unique<ProbeController>(window);
    window.setRootViewController(controller_.get());
    window.makeKeyAndVisible();
    say("makeKeyAndVisible done");
    const ios::EdgeInsets i = window.safeAreaInsets();
    say("safe area " + number(i.top) + " " + number(i.left) + " " + number(i.bottom) + " " +
        number(i.right));
    say("screen " + sizeText(app.mainScreen().nativeSize()) + " interface " +
        orientationName(app.interfaceOrientation()) + " style " +
        styleName(window.userInterfaceStyle()));
    app.notificationCenter().setDelegate(&notifications_);
  }
  void didBecomeActive() override {
    say("didBecomeActive");
    if (controller_) controller_->invalidate();  // a new frame on every return to the screen
  }
  void willResignActive() override { say("willResignActive"); }
  void didEnterBackground() override {
    say("didEnterBackground");
    if (std::getenv("PROBE_GL_IN_BACKGROUND") != nullptr) glClear(GL_COLOR_BUFFER_BIT);
  }
  void willTerminate() override { say("willTerminate"); }

 private:
  std::unique_ptr<ProbeController> controller_;
  ProbeNotifications notifications_;
};

}  // namespace

int main() { ios::applicationMain(std::make_unique<ProbeDelegate>()); }
