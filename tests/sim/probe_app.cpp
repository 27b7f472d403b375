#include "probe_app.h"

#include <GLES2/gl2.h>
#include <ios/platform.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace sim::test {
namespace {

void report(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string describe(ios::Size s) {
  return std::to_string(static_cast<int>(s.width)) + "x" +
         std::to_string(static_cast<int>(s.height));
}

std::string screenFacts(const ios::Window& window) {
  ios::Application& app = ios::Application::shared();
  ios::EdgeInsets in = window.safeAreaInsets();
  return "orientation=" + std::to_string(static_cast<int>(app.interfaceOrientation())) +
         " insets=" + std::to_string(static_cast<int>(in.top)) + "," +
         std::to_string(static_cast<int>(in.left)) + "," +
         std::to_string(static_cast<int>(in.bottom)) + "," +
         std::to_string(static_cast<int>(in.right)) +
         " style=" + std::to_string(static_cast<int>(window.userInterfaceStyle()));
}

class ProbeController : public ios::ViewController {
 public:
  ios::Window* window = nullptr;

  void viewDidLoad() override {
    report("viewDidLoad");
    dirty_ = true;
  }
  void viewWillTransitionToSize(ios::Size size) override {
    report("viewWillTransitionToSize " + describe(size) + " " + screenFacts(*window));
  }
  void viewDidTransitionToSize(ios::Size size) override {
    report("viewDidTransitionToSize " + describe(size) + " " + screenFacts(*window));
    dirty_ = true;
  }
  void traitCollectionDidChange() override {
    report("traitCollectionDidChange " + screenFacts(*window));
    dirty_ = true;
  }
  void touchesChanged(const std::vector<ios::Touch>& touches) override {
    std::string line = "touches";
    for (const ios::Touch& t : touches) {
      line += " " + std::to_string(t.identity) + ":" + std::to_string(static_cast<int>(t.phase));
    }
    report(line);
  }
  void displayRefresh(ios::GLView& view) override {
    if (!dirty_) return;
    dirty_ = false;
    const int w = view.drawableWidth(), h = view.drawableHeight();
    const bool dark = window->userInterfaceStyle() == ios::UserInterfaceStyle::Dark;
    const double scale = ios::Application::shared().mainScreen().nativeScale();
    const ios::EdgeInsets in = window->safeAreaInsets();
    glViewport(0, 0, w, h);
    glClearColor(dark ? 0.f : 1.f, dark ? 0.f : 1.f, dark ? 0.f : 1.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    const int left = static_cast<int>(in.left * scale), top = static_cast<int>(in.top * scale);
    glScissor(left, h - top - 30, 30, 30);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    const bool shown = view.presentRenderbuffer();
    report("present " + std::to_string(w) + "x" + std::to_string(h) + (shown ? "" : " refused"));
  }

 private:
  bool dirty_ = false;
};

class ProbeNotifications : public ios::UserNotificationCenterDelegate {};

class ProbeDelegate : public ios::ApplicationDelegate {
 public:
  void didFinishLaunching() override {
    ios::Application& app = ios::Application::shared();
    report("didFinishLaunching state=" + std::to_string(static_cast<int>(app.state())) +
           " key=" + std::to_string(app.keyWindow() != nullptr));
    if (std::getenv("PROBE_NO_WINDOW") != nullptr) return;
    app.notificationCenter().setDelegate(&notifications_);
    ios::Window& window = app.createWindow();
    controller_.window = &window;
    window.setRootViewController(&controller_);
    report("before key " + screenFacts(window));
    window.makeKeyAndVisible();
    report("keyAndVisible " + screenFacts(window) +
           " native=" + describe(app.mainScreen().nativeSize()) + " model=" + ios::deviceModel());
  }
  void didBecomeActive() override {
    report("didBecomeActive state=" +
           std::to_string(static_cast<int>(ios::Application::shared().state())));
  }
  void willResignActive() override { report("willResignActive"); }
  void didEnterBackground() override {
    report("didEnterBackground state=" +
           std::to_string(static_cast<int>(ios::Application::shared().state())));
    if (std::getenv("PROBE_GL_IN_BACKGROUND") != nullptr) glClear(GL_COLOR_BUFFER_BIT);
  }
  void willTerminate() override { report("willTerminate"); }

 private:
  ProbeController controller_;
  ProbeNotifications notifications_;
};

}  // namespace

void runProbeApp() { ios::applicationMain(std::make_unique<ProbeDelegate>()); }

}  // namespace sim::test
