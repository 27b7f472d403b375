#include "device_harness.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "pbuffer_drawables.h"

namespace sim::test {
namespace {

using namespace std::chrono_literals;
using Log = std::shared_ptr<std::vector<std::string>>;

std::string describe(ios::Size s) {
  return std::to_string(static_cast<int>(s.width)) + "x" +
         std::to_string(static_cast<int>(s.height));
}

std::string screenFacts(const ios::Application& app, const ios::Window& window) {
  ios::EdgeInsets in = window.safeAreaInsets();
  return "orientation=" + std::to_string(static_cast<int>(app.interfaceOrientation())) +
         " insets=" + std::to_string(static_cast<int>(in.top)) + "," +
         std::to_string(static_cast<int>(in.left)) + "," +
         std::to_string(static_cast<int>(in.bottom)) + "," +
         std::to_string(static_cast<int>(in.right)) +
         " style=" + std::to_string(static_cast<int>(window.userInterfaceStyle()));
}

class Controller : public ios::ViewController {
 public:
  Controller(ios::Application& app, Log log) : app_(app), log_(std::move(log)) {}
  ios::Window* window = nullptr;

  void viewDidLoad() override {
    log_->push_back("viewDidLoad");
    dirty_ = true;
  }
  void viewWillTransitionToSize(ios::Size size) override {
    log_->push_back("viewWillTransitionToSize " + describe(size) + " " +
                    screenFacts(app_, *window));
  }
  void viewDidTransitionToSize(ios::Size size) override {
    log_->push_back("viewDidTransitionToSize " + describe(size) + " " + screenFacts(app_, *window));
    dirty_ = true;
  }
  void traitCollectionDidChange() override {
    log_->push_back("traitCollectionDidChange " + screenFacts(app_, *window));
    dirty_ = true;
  }
  void touchesChanged(const std::vector<ios::Touch>& touches) override {
    std::string line = "touches";
    for (const ios::Touch& t : touches) {
      line += " " + std::to_string(t.identity) + ":" + std::to_string(static_cast<int>(t.phase));
    }
    log_->push_back(line);
  }
  void displayRefresh(ios::GLView& view) override {
    if (!dirty_) return;
    dirty_ = false;
    const int w = view.drawableWidth(), h = view.drawableHeight();
    const bool dark = window->userInterfaceStyle() == ios::UserInterfaceStyle::Dark;
    const double scale = app_.mainScreen().nativeScale();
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
    log_->push_back("present " + std::to_string(w) + "x" + std::to_string(h) +
                    (shown ? "" : " refused"));
  }

 private:
  ios::Application& app_;
  Log log_;
  bool dirty_ = false;
};

class Notifications : public ios::UserNotificationCenterDelegate {};

class Delegate : public ios::ApplicationDelegate {
 public:
  Delegate(ios::Application& app, std::string model, bool window, Log log)
      : app_(app), model_(std::move(model)), window_(window), log_(log), controller_(app, log) {}

  void didFinishLaunching() override {
    log_->push_back("didFinishLaunching state=" + std::to_string(static_cast<int>(app_.state())) +
                    " key=" + std::to_string(app_.keyWindow() != nullptr));
    if (!window_) return;
    app_.notificationCenter().setDelegate(&notifications_);
    ios::Window& window = app_.createWindow();
    controller_.window = &window;
    window.setRootViewController(&controller_);
    log_->push_back("before key " + screenFacts(app_, window));
    window.makeKeyAndVisible();
    log_->push_back("keyAndVisible " + screenFacts(app_, window) +
                    " native=" + describe(app_.mainScreen().nativeSize()) + " model=" + model_);
  }
  void didBecomeActive() override {
    log_->push_back("didBecomeActive state=" + std::to_string(static_cast<int>(app_.state())));
  }
  void willResignActive() override { log_->push_back("willResignActive"); }
  void didEnterBackground() override {
    log_->push_back("didEnterBackground state=" + std::to_string(static_cast<int>(app_.state())));
  }
  void willTerminate() override { log_->push_back("willTerminate"); }

 private:
  ios::Application& app_;
  std::string model_;
  bool window_;
  Log log_;
  Controller controller_;
  Notifications notifications_;
};

Answer answerOf(const ControlServer::Response& r) {
  Answer a;
  a.line = r.line.substr(0, r.line.find('\n'));
  a.frame = r.body;
  return a;
}

}  // namespace

class DeviceHarness::Exit final : public sim::Exit {
 public:
  [[noreturn]] void exit(int status, const std::string& message) override {
    throw DeviceEnded{status, message};
  }
};

Rgba Shot::at(int x, int y) const {
  const std::uint8_t* p =
      rgba->data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)) *
                         4;
  return {p[0], p[1], p[2], p[3]};
}

DeviceHarness::DeviceHarness(DeviceConfig config) : DeviceHarness(std::move(config), Options{}) {}

DeviceHarness::DeviceHarness(DeviceConfig config, Options options)
    : exit_(std::make_unique<Exit>()), options_(options) {
  AppContainer container{"/nonexistent/container", "/nonexistent/container/Documents"};
  device_ = std::make_unique<Device>(std::move(config), std::move(container), clock_, *exit_,
                                     [] { return std::make_unique<PbufferDrawables>(); });
  if (options_.launch) {
    launch();
    runPending();  // the first refresh comes at once
  }
}

DeviceHarness::~DeviceHarness() = default;

void DeviceHarness::launch() {
  device_->launch(std::make_unique<Delegate>(device_->application(), device_->config().type.model,
                                             options_.window, log_));
}

void DeviceHarness::runPending() {
  if (ended_) return;
  try {
    device_->loop().runPending();
  } catch (const DeviceEnded& e) {
    ended_ = e;
  }
}

void DeviceHarness::advance(std::chrono::nanoseconds by) {
  constexpr std::chrono::nanoseconds kStep = DisplayLink::kInterval;
  while (by > 0ns) {
    const auto step = std::min(by, kStep);
    clock_.advance(step);
    runPending();
    by -= step;
  }
}

DeviceHarness::Pending DeviceHarness::start(const std::string& line) {
  Pending pending;
  if (ended_) return pending;
  try {
    device_->handle(line, [answer = pending.answer](ControlServer::Response r) {
      *answer = answerOf(r);
      if (r.afterSent) r.afterSent();
    });
  } catch (const DeviceEnded& e) {
    ended_ = e;
  }
  return pending;
}

Answer DeviceHarness::send(const std::string& line) {
  Pending pending = start(line);
  for (auto waited = 0ms; !*pending.answer && !ended_ && waited < 10s; waited += 1ms) {
    advance(1ms);
  }
  if (!*pending.answer) {
    ADD_FAILURE() << "no answer to " << line << " in 10 s of the device's time";
    return {};
  }
  return **pending.answer;
}

Shot DeviceHarness::screenshot(const std::string& line) {
  Answer a = send(line);
  Shot s;
  if (a.line.rfind("ok ", 0) != 0) {
    ADD_FAILURE() << line << ": " << a.line;
    return s;
  }
  auto header = nlohmann::json::parse(a.line.substr(3));
  s.width = header.at("width");
  s.height = header.at("height");
  const std::size_t size = static_cast<std::size_t>(s.width) * s.height * 4;
  if (!a.frame || a.frame->size() != size) {
    ADD_FAILURE() << line << ": " << (a.frame ? a.frame->size() : 0) << " bytes, not " << size;
    return {};
  }
  s.rgba = std::move(a.frame);
  return s;
}

nlohmann::json DeviceHarness::status() {
  Answer a = send("status");
  if (a.line.rfind("ok ", 0) != 0) {
    ADD_FAILURE() << "status: " << a.line;
    return {};
  }
  return nlohmann::json::parse(a.line.substr(3));
}

std::vector<std::string> DeviceHarness::lines(const std::vector<std::string>& prefixes) const {
  std::vector<std::string> out;
  for (const std::string& line : *log_) {
    for (const std::string& p : prefixes) {
      if (line.rfind(p, 0) == 0) {
        out.push_back(line);
        break;
      }
    }
  }
  return out;
}

int DeviceHarness::count(const std::string& prefix) const {
  return static_cast<int>(lines({prefix}).size());
}

}  // namespace sim::test
