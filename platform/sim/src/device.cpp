#include "device.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "gl_guard.h"
#include "pbuffer_drawables.h"

namespace sim {
namespace {

using namespace std::chrono_literals;

std::int64_t monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// The process's start as near as a library can see it, when no spawn time was handed over.
const std::int64_t processStartNs = monotonicNs();

std::string formatNumber(double v) { return nlohmann::json(v).dump(); }

}  // namespace

// ---- Views and windows ----

int DeviceGLView::drawableWidth() const {
  return device_.surface() ? device_.surface()->width() : 0;
}
int DeviceGLView::drawableHeight() const {
  return device_.surface() ? device_.surface()->height() : 0;
}
bool DeviceGLView::presentRenderbuffer() { return device_.present(); }

void DeviceWindow::setRootViewController(ios::ViewController* controller) {
  if (controller == root_) return;
  root_ = controller;
  if (root_ != nullptr) device_.viewLoaded(*this);
}

void DeviceWindow::makeKeyAndVisible() { device_.madeKey(*this); }
bool DeviceWindow::isKeyWindow() const { return device_.keyWindow() == this; }
ios::EdgeInsets DeviceWindow::safeAreaInsets() const {
  return isKeyWindow() ? device_.geometry().insets() : ios::EdgeInsets{};
}
ios::UserInterfaceStyle DeviceWindow::userInterfaceStyle() const {
  return device_.dark() ? ios::UserInterfaceStyle::Dark : ios::UserInterfaceStyle::Light;
}

// ---- The device ----

Device& Device::instance() {
  // Never destroyed: the app's threads may still use it while the process ends.
  static Device* device = [] {
    DeviceConfig config;
    try {
      config = readDeviceConfig([](const char* name) { return std::getenv(name); });
    } catch (const std::exception& e) {
      std::fprintf(stderr, "iossim device: %s\n", e.what());
      std::fflush(stderr);
      std::_Exit(2);
    }
    return new Device(std::move(config));
  }();
  return *device;
}

Device::Device(DeviceConfig config)
    : config_(std::move(config)),
      geometry_(config_.type, config_.orientation),
      touches_([this](const std::vector<ios::Touch>& batch) { deliverTouches(batch); },
               [this](std::chrono::nanoseconds delay, std::function<void()> then) {
                 loop_->addTimer(delay, 0ns, std::move(then));
               }) {
  dark_ = config_.dark;
  if (config_.spawnNs && *config_.spawnNs > monotonicNs()) {
    fatal(std::string(launch::kSpawnNs) + ": " + std::to_string(*config_.spawnNs) +
              " lies in the future of CLOCK_MONOTONIC",
          2);
  }
  try {
    container_ = AppContainer::open(config_.container, std::getenv("TMPDIR"));
  } catch (const AppContainer::Error& e) {
    fatal(e.what(), e.status);
  }
}

void Device::fatal(const std::string& message, int status) const {
  std::fflush(stdout);
  std::fprintf(stderr, "iossim device: %s\n", message.c_str());
  std::fflush(stderr);
  std::_Exit(status);
}

ios::Window& Device::createWindow() {
  windows_.push_back(std::make_unique<DeviceWindow>(*this));
  return *windows_.back();
}

ios::InterfaceOrientation Device::interfaceOrientation() const {
  return sim::interfaceOrientation(geometry_.orientation());
}

void Device::setDelegate(ios::UserNotificationCenterDelegate* delegate) {
  notificationDelegate_ = delegate;
  notificationDelegateSet_ = notificationDelegateSet_ || delegate != nullptr;
}

std::int64_t Device::startNs() const { return config_.spawnNs.value_or(processStartNs); }

void Device::trace(const char* callback) const {
  if (!config_.trace) return;
  std::printf("iossim: %s\n", callback);
  std::fflush(stdout);
}

void Device::removeSocket() {
  if (server_) server_->unlinkPath();
}

void Device::exitProcess() {
  removeSocket();
  std::fflush(stdout);
  std::fflush(stderr);
  // No static destructors: the app's own threads are still running.
  std::_Exit(0);
}

// ---- Application life ----

void Device::run(std::unique_ptr<ios::ApplicationDelegate> delegate) {
  gl::linkGuard();
  if (launched_) fatal("applicationMain was called twice", 1);
  launched_ = true;
  delegate_ = delegate ? std::move(delegate) : std::make_unique<ios::ApplicationDelegate>();
  try {
    loop_ = std::make_unique<RunLoop>();
    displayLink_ = std::make_unique<DisplayLink>(*loop_, [this] { displayRefresh(); });
    terminationSignal_ = std::make_unique<TerminationSignal>(*loop_, [this] {
      request(Lifecycle::Request::Terminate);
      exitProcess();
    });
    if (!config_.socketPath.empty()) {
      try {
        server_ = std::make_unique<ControlServer>(
            *loop_, config_.socketPath,
            [this](const std::string& line, ControlServer::Reply reply) {
              control_.handle(line, std::move(reply));
            });
      } catch (const std::exception& e) {
        // The path given cannot be served: a bad setting, like any other.
        fatal(std::string(launch::kSocket) + ": " + e.what(), 2);
      }
    }
    // The view's context exists before the app runs, as the drawing view's would.
    if (config_.window) {
      window_ = std::make_unique<WindowMode>(*this);
      surface_ = window_->open();
    } else {
      surface_ = std::make_unique<DisplaySurface>(std::make_unique<PbufferDrawables>(),
                                                  geometry_.pixelWidth(), geometry_.pixelHeight());
    }
  } catch (const std::exception& e) {
    fatal(e.what(), 1);
  }
  lifecycle_.finishLaunching([this](Lifecycle::Step step) { perform(step); });
  try {
    loop_->run();
  } catch (const std::exception& e) {
    fatal(std::string("the run loop failed: ") + e.what(), 1);
  }
  exitProcess();
}

std::optional<std::string> Device::request(Lifecycle::Request r) {
  return lifecycle_.request(r, [this](Lifecycle::Step step) { perform(step); });
}

void Device::perform(Lifecycle::Step step) {
  using S = Lifecycle::Step;
  switch (step) {
    case S::DidFinishLaunching:
      trace("didFinishLaunching");
      delegate_->didFinishLaunching();
      return;
    case S::DidBecomeActive:
      trace("didBecomeActive");
      delegate_->didBecomeActive();
      return;
    case S::WillResignActive:
      trace("willResignActive");
      delegate_->willResignActive();
      return;
    case S::DidEnterBackground:
      trace("didEnterBackground");
      delegate_->didEnterBackground();
      return;
    case S::WillTerminate:
      trace("willTerminate");
      delegate_->willTerminate();
      return;
    case S::CancelTouches:
      touches_.cancelAll();
      return;
    case S::StartDisplayLink:
      displayLink_->start();
      return;
    case S::StopDisplayLink:
      displayLink_->stop();
      return;
    case S::ShowHomeScreen:
    case S::ShowLastFrame:
      if (window_) window_->show(step == S::ShowHomeScreen);
      return;
    case S::ForbidGL:
      gl::setBackground(true);
      return;
    case S::AllowGL:
      gl::setBackground(false);
      return;
  }
}

void Device::displayRefresh() {
  if (key_ == nullptr || key_->rootViewController() == nullptr) return;
  try {
    surface_->makeCurrent();
  } catch (const std::exception& e) {
    fatal(e.what(), 1);
  }
  key_->rootViewController()->displayRefresh(view_);
}

bool Device::present() {
  if (state() == ios::ApplicationState::Background || !surface_) return false;
  surface_->present();
  if (window_) window_->afterDrawn();
  std::int64_t now = monotonicNs();
  ++counters_.frames;
  if (!counters_.firstPresentNs) counters_.firstPresentNs = now;
  counters_.lastPresentNs = now;
  return true;
}

// ---- Screen updates ----

template <typename Fn>
void Device::tellRootViewControllers(Fn&& fn) {
  bool told = false;
  for (auto& w : windows_) {
    if (ios::ViewController* root = w->rootViewController()) {
      if (!told) ++counters_.screenUpdates;
      told = true;
      fn(*root);
    }
  }
}

void Device::viewLoaded(DeviceWindow& window) {
  ++counters_.screenUpdates;
  trace("viewDidLoad");
  window.rootViewController()->viewDidLoad();
}

void Device::madeKey(DeviceWindow& window) {
  key_ = &window;
  ++counters_.screenUpdates;
}

void Device::setAppearance(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  // Delivered in every state: iOS also switches a background app, to take its snapshots.
  trace("traitCollectionDidChange");
  counters_.lastTraitChangeNs = monotonicNs();
  tellRootViewControllers([](ios::ViewController& vc) { vc.traitCollectionDidChange(); });
  if (window_) window_->appearanceChanged();
}

std::optional<std::string> Device::rotate(DeviceOrientation to) {
  if (auto refusal = geometry_.rotationRefusal()) return refusal;
  if (to == geometry_.orientation()) return std::nullopt;
  // The screen turns under the fingers: their touches end here, none of the old geometry
  // arrives after the turn has begun.
  touches_.cancelAll();
  geometry_.beginRotation(to);
  // The drawable of the new shape is made now, while the rotation animates, not when it ends.
  try {
    surface_->prepare(geometry_.pixelWidth(to), geometry_.pixelHeight(to));
  } catch (const std::exception& e) {
    fatal(e.what(), 1);
  }
  const ios::Size size = geometry_.pointSize(to);
  trace("viewWillTransitionToSize");
  for (auto& w : windows_) {
    if (ios::ViewController* root = w->rootViewController()) root->viewWillTransitionToSize(size);
  }
  loop_->addTimer(ScreenGeometry::kRotationDuration, 0ns, [this] { completeRotation(); });
  return std::nullopt;
}

void Device::completeRotation() {
  // Touches that began during the turn are in the old geometry too.
  touches_.cancelAll();
  geometry_.completeRotation();
  try {
    surface_->resize(geometry_.pixelWidth(), geometry_.pixelHeight());
  } catch (const std::exception& e) {
    fatal(e.what(), 1);
  }
  if (window_) window_->fit();
  const ios::Size size = geometry_.pointSize();
  trace("viewDidTransitionToSize");
  counters_.lastTransitionEndNs = monotonicNs();
  tellRootViewControllers([size](ios::ViewController& vc) { vc.viewDidTransitionToSize(size); });
}

// ---- Touches ----

void Device::deliverTouches(const std::vector<ios::Touch>& batch) {
  if (key_ == nullptr || key_->rootViewController() == nullptr) return;
  counters_.touchesDelivered += batch.size();
  if (config_.trace) {
    static const char* const kPhases[] = {"began", "moved", "ended", "cancelled"};
    std::string line =
        std::string("touchesChanged ") + kPhases[static_cast<int>(batch.front().phase)];
    for (const ios::Touch& t : batch) line += " " + formatNumber(t.x) + "," + formatNumber(t.y);
    trace(line.c_str());
  }
  key_->rootViewController()->touchesChanged(batch);
}

}  // namespace sim
