#include "device.h"

#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>

#include "gl_guard.h"

namespace sim {
namespace {

using namespace std::chrono_literals;

constexpr auto kRefreshInterval = std::chrono::nanoseconds(16'666'667);  // 60 Hz
constexpr auto kRotationDuration = 300ms;
constexpr int kDragSteps = 10;
constexpr auto kDragStep = 15ms;
constexpr auto kMultitouchHold = 100ms;

std::int64_t monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// The process's start as near as a library can see it, when no spawn time was handed over.
const std::int64_t processStartNs = monotonicNs();

// Written by the SIGTERM handler, whichever thread it runs on; read by the run loop.
int terminateSignalFd = -1;

void onTerminateSignal(int) {
  std::uint64_t one = 1;
  (void)!write(terminateSignalFd, &one, sizeof one);
}

const char* stateName(ios::ApplicationState s) {
  switch (s) {
    case ios::ApplicationState::Active:
      return "active";
    case ios::ApplicationState::Inactive:
      return "inactive";
    case ios::ApplicationState::Background:
      break;
  }
  return "background";
}

std::string formatNumber(double v) { return nlohmann::json(v).dump(); }

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

// ---- Views and windows ----

int DeviceGLView::drawableWidth() const { return device_.surface_ ? device_.surface_->width() : 0; }
int DeviceGLView::drawableHeight() const {
  return device_.surface_ ? device_.surface_->height() : 0;
}
bool DeviceGLView::presentRenderbuffer() { return device_.present(); }

void DeviceWindow::setRootViewController(ios::ViewController* controller) {
  if (controller == root_) return;
  root_ = controller;
  if (root_ != nullptr) device_.viewLoaded(*this);
}

void DeviceWindow::makeKeyAndVisible() { device_.madeKey(*this); }
bool DeviceWindow::isKeyWindow() const { return device_.key_ == this; }
ios::EdgeInsets DeviceWindow::safeAreaInsets() const {
  return isKeyWindow() ? device_.insets() : ios::EdgeInsets{};
}
ios::UserInterfaceStyle DeviceWindow::userInterfaceStyle() const {
  return device_.dark_ ? ios::UserInterfaceStyle::Dark : ios::UserInterfaceStyle::Light;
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

Device::Device(DeviceConfig config) : config_(std::move(config)) {
  dark_ = config_.dark;
  orientation_ = config_.orientation;
  if (config_.spawnNs && *config_.spawnNs > monotonicNs()) {
    fatal("IOSSIM_SPAWN_NS: " + std::to_string(*config_.spawnNs) +
              " lies in the future of CLOCK_MONOTONIC",
          2);
  }
  setupContainer();
}

void Device::fatal(const std::string& message, int status) const {
  std::fflush(stdout);
  std::fprintf(stderr, "iossim device: %s\n", message.c_str());
  std::fflush(stderr);
  std::_Exit(status);
}

void Device::setupContainer() {
  if (config_.container.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/iossim-container-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      fatal("cannot make a data container in " + pattern + ": " + std::strerror(errno), 1);
    }
    config_.container = pattern;
    documents_ = config_.container + "/Documents";
    if (mkdir(documents_.c_str(), 0700) != 0) {
      fatal("cannot make " + documents_ + ": " + std::strerror(errno), 1);
    }
    return;
  }
  struct stat st {};
  if (stat(config_.container.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    fatal("IOSSIM_CONTAINER: " + config_.container + " is not an existing folder", 2);
  }
  // The client lays out the container; the device only points the app at it.
  documents_ = config_.container + "/Documents";
}

ios::Window& Device::createWindow() {
  windows_.push_back(std::make_unique<DeviceWindow>(*this));
  return *windows_.back();
}

ios::InterfaceOrientation Device::interfaceOrientation() const {
  return sim::interfaceOrientation(orientation_);
}

ios::Size Device::nativeSize() const {
  return {std::round(config_.type.widthPt * config_.type.scale),
          std::round(config_.type.heightPt * config_.type.scale)};
}

void Device::setDelegate(ios::UserNotificationCenterDelegate* delegate) {
  notificationDelegate_ = delegate;
  notificationDelegateSet_ = notificationDelegateSet_ || delegate != nullptr;
}

ios::Size Device::pointSize(DeviceOrientation o) const {
  const DeviceType& t = config_.type;
  return isLandscape(o) ? ios::Size{t.heightPt, t.widthPt} : ios::Size{t.widthPt, t.heightPt};
}

int Device::pixelWidth(DeviceOrientation o) const {
  ios::Size n = nativeSize();
  return static_cast<int>(isLandscape(o) ? n.height : n.width);
}

int Device::pixelHeight(DeviceOrientation o) const {
  ios::Size n = nativeSize();
  return static_cast<int>(isLandscape(o) ? n.width : n.height);
}

ios::EdgeInsets Device::insets() const {
  const Insets& in = isLandscape(orientation_) ? config_.type.landscape : config_.type.portrait;
  return {in.top, in.left, in.bottom, in.right};
}

void Device::trace(const char* callback) const {
  if (!config_.trace) return;
  std::printf("iossim: %s\n", callback);
  std::fflush(stdout);
}

void Device::exitProcess() {
  if (server_) server_->unlinkPath();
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
    terminateSignalFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (terminateSignalFd < 0) throw std::runtime_error("eventfd: " + std::string(strerror(errno)));
    loop_->watchFd(terminateSignalFd, EPOLLIN, [this](std::uint32_t) {
      std::uint64_t n;
      (void)!read(terminateSignalFd, &n, sizeof n);
      terminate();
      exitProcess();
    });
    struct sigaction action {};
    action.sa_handler = onTerminateSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    if (!config_.socketPath.empty()) {
      try {
        server_ = std::make_unique<ControlServer>(
            *loop_, config_.socketPath,
            [this](const std::string& line, ControlServer::Reply reply) {
              onRequest(line, std::move(reply));
            });
      } catch (const std::exception& e) {
        // The path given cannot be served: a bad setting, like any other.
        fatal(std::string("IOSSIM_SOCKET: ") + e.what(), 2);
      }
    }
    // The view's context exists before the app runs, as the drawing view's would.
    if (config_.window) {
      openWindow();
    } else {
      surface_ =
          std::make_unique<DisplaySurface>(pixelWidth(orientation_), pixelHeight(orientation_));
    }
  } catch (const std::exception& e) {
    fatal(e.what(), 1);
  }
  launch();
  try {
    loop_->run();
  } catch (const std::exception& e) {
    fatal(std::string("the run loop failed: ") + e.what(), 1);
  }
  exitProcess();
}

void Device::launch() {
  state_ = ios::ApplicationState::Inactive;
  trace("didFinishLaunching");
  delegate_->didFinishLaunching();
  startDisplayLink();
  becomeActive();
}

void Device::startDisplayLink() {
  if (displayLink_ != 0) return;
  // The display refreshes on its own beat, whenever the app starts listening: the first
  // refresh comes at the next tick of a 60 Hz grid on the monotonic clock, not a whole
  // interval from now.
  const std::int64_t interval = kRefreshInterval.count();
  const auto untilTick = std::chrono::nanoseconds(interval - monotonicNs() % interval);
  displayLink_ = loop_->addTimer(untilTick, kRefreshInterval, [this] { displayRefresh(); });
}

void Device::stopDisplayLink() {
  loop_->remove(displayLink_);
  displayLink_ = 0;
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
  if (state_ == ios::ApplicationState::Background || !surface_) return false;
  surface_->present();
  if (window_) afterWindowDrawn();
  std::int64_t now = monotonicNs();
  ++frames_;
  if (!firstPresentNs_) firstPresentNs_ = now;
  lastPresentNs_ = now;
  return true;
}

void Device::becomeActive() {
  state_ = ios::ApplicationState::Active;
  trace("didBecomeActive");
  delegate_->didBecomeActive();
}

void Device::resignActive() {
  // The app takes no touches once it is no longer active: those in progress end first.
  cancelTouches();
  trace("willResignActive");
  delegate_->willResignActive();
  state_ = ios::ApplicationState::Inactive;
}

void Device::enterBackground() {
  if (state_ == ios::ApplicationState::Active) resignActive();
  cancelTouches();  // any that began while it was inactive
  stopDisplayLink();
  state_ = ios::ApplicationState::Background;
  showWindow();  // the home screen: black
  gl::setBackground(true);
  trace("didEnterBackground");
  delegate_->didEnterBackground();
}

void Device::enterForeground() {
  state_ = ios::ApplicationState::Inactive;
  gl::setBackground(false);
  showWindow();  // the last frame, until the app draws a new one
  startDisplayLink();
  becomeActive();
}

void Device::terminate() {
  trace("willTerminate");
  delegate_->willTerminate();
}

// ---- Screen updates ----

template <typename Fn>
void Device::tellRootViewControllers(Fn&& fn) {
  bool told = false;
  for (auto& w : windows_) {
    if (ios::ViewController* root = w->rootViewController()) {
      if (!told) ++screenUpdates_;
      told = true;
      fn(*root);
    }
  }
}

void Device::viewLoaded(DeviceWindow& window) {
  ++screenUpdates_;
  trace("viewDidLoad");
  window.rootViewController()->viewDidLoad();
}

void Device::madeKey(DeviceWindow& window) {
  key_ = &window;
  ++screenUpdates_;
}

// ---- Control requests ----

void Device::onRequest(const std::string& line, ControlServer::Reply rawReply) {
  Reply reply = [rawReply](std::string text) { rawReply({std::move(text) + "\n", nullptr, {}}); };
  auto parsed = command::parse(line);
  if (auto* error = std::get_if<command::ParseError>(&parsed)) {
    reply("error " + error->message);
    return;
  }
  execute(std::get<command::Command>(parsed), reply, rawReply);
}

std::optional<std::string> Device::lifecycleError(const command::Command& c) const {
  const bool background = state_ == ios::ApplicationState::Background;
  const bool active = state_ == ios::ApplicationState::Active;
  if (std::holds_alternative<command::Home>(c) && background) {
    return "the app is already in the background";
  }
  if (std::holds_alternative<command::Launch>(c) && !background) {
    return std::string("the app is already in the foreground (") + stateName(state_) + ")";
  }
  if (std::holds_alternative<command::Resign>(c) && !active) {
    return std::string("the app is not active (") + stateName(state_) + ")";
  }
  if (std::holds_alternative<command::Activate>(c) && state_ != ios::ApplicationState::Inactive) {
    return std::string("the app is not inactive (") + stateName(state_) + ")";
  }
  return std::nullopt;
}

void Device::execute(const command::Command& c, Reply reply, const ControlServer::Reply& rawReply) {
  if (auto error = lifecycleError(c)) {
    reply("error " + *error);
    return;
  }
  std::visit(Overloaded{
                 [&](const command::Status&) { reply("ok " + statusJson()); },
                 [&](const command::GetAppearance&) {
                   reply(std::string("ok {\"appearance\":\"") + (dark_ ? "dark" : "light") + "\"}");
                 },
                 [&](const command::SetAppearance& a) { setAppearance(a.dark, reply); },
                 [&](const command::Rotate& r) { rotate(r.to, reply); },
                 [&](const command::Home&) {
                   enterBackground();
                   reply("ok");
                 },
                 [&](const command::Launch&) {
                   enterForeground();
                   reply("ok");
                 },
                 [&](const command::Resign&) {
                   resignActive();
                   reply("ok");
                 },
                 [&](const command::Activate&) {
                   becomeActive();
                   reply("ok");
                 },
                 [&](const command::Terminate&) {
                   terminate();
                   rawReply({"ok\n", nullptr, [this] { exitProcess(); }});
                 },
                 [&](const command::Tap& t) { tap(t, reply); },
                 [&](const command::Drag& d) { drag(d, reply); },
                 [&](const command::Multitouch& m) { multitouch(m.fingers, reply); },
                 [&](const command::Screenshot&) { screenshot(rawReply); },
             },
             c);
}

std::string Device::statusJson() const {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& tv) {
    return static_cast<double>(tv.tv_sec) * 1000.0 + static_cast<double>(tv.tv_usec) / 1000.0;
  };
  const std::int64_t startNs = config_.spawnNs.value_or(processStartNs);
  nlohmann::json j = {
      {"device", config_.type.name},
      {"pid", getpid()},
      {"state", stateName(state_)},
      {"appearance", dark_ ? "dark" : "light"},
      {"orientation", orientationName(orientation_)},
      {"transitioning", transitioning_},
      {"frames", frames_},
      {"first_frame_ms", nullptr},
      {"last_present_ns", nullptr},
      {"cpu_ms", std::round((ms(usage.ru_utime) + ms(usage.ru_stime)) * 1000.0) / 1000.0},
      {"screen_updates", screenUpdates_},
      {"touches", touchesDelivered_},
      {"notification_delegate_set", notificationDelegateSet_},
      {"notification_permission_requested", permissionRequested_},
      {"width_px", surface_ ? surface_->width() : pixelWidth(orientation_)},
      {"height_px", surface_ ? surface_->height() : pixelHeight(orientation_)},
  };
  if (firstPresentNs_) {
    j["first_frame_ms"] = std::round(static_cast<double>(*firstPresentNs_ - startNs) / 1e3) / 1e3;
  }
  if (lastPresentNs_) j["last_present_ns"] = *lastPresentNs_;
  j["last_trait_change_ns"] = lastTraitChangeNs_ ? nlohmann::json(*lastTraitChangeNs_) : nullptr;
  j["last_transition_end_ns"] =
      lastTransitionEndNs_ ? nlohmann::json(*lastTransitionEndNs_) : nullptr;
  return j.dump();
}

void Device::setAppearance(bool dark, Reply reply) {
  if (dark != dark_) {
    dark_ = dark;
    // Delivered in every state: iOS also switches a background app, to take its snapshots.
    trace("traitCollectionDidChange");
    lastTraitChangeNs_ = monotonicNs();
    tellRootViewControllers([](ios::ViewController& vc) { vc.traitCollectionDidChange(); });
  }
  reply(std::string("ok {\"appearance\":\"") + (dark_ ? "dark" : "light") + "\"}");
}

void Device::rotate(DeviceOrientation to, Reply reply) {
  if (transitioning_) {
    reply(std::string("error a rotation to ") + std::string(orientationName(transitionTarget_)) +
          " is in progress");
    return;
  }
  if (to == orientation_) {
    reply("ok {}");
    return;
  }
  // The screen turns under the fingers: their touches end here, none of the old geometry
  // arrives after the turn has begun.
  cancelTouches();
  transitioning_ = true;
  transitionTarget_ = to;
  // The drawable of the new shape is made now, while the rotation animates, not when it ends.
  try {
    surface_->prepare(pixelWidth(to), pixelHeight(to));
  } catch (const std::exception& e) {
    fatal(e.what(), 1);
  }
  const ios::Size size = pointSize(to);
  trace("viewWillTransitionToSize");
  for (auto& w : windows_) {
    if (ios::ViewController* root = w->rootViewController()) root->viewWillTransitionToSize(size);
  }
  loop_->addTimer(kRotationDuration, 0ns, [this] { completeRotation(); });
  reply("ok {}");
}

void Device::completeRotation() {
  // Touches that began during the turn are in the old geometry too.
  cancelTouches();
  orientation_ = transitionTarget_;
  transitioning_ = false;
  try {
    surface_->resize(pixelWidth(orientation_), pixelHeight(orientation_));
  } catch (const std::exception& e) {
    fatal(e.what(), 1);
  }
  fitWindow();
  const ios::Size size = pointSize(orientation_);
  trace("viewDidTransitionToSize");
  lastTransitionEndNs_ = monotonicNs();
  tellRootViewControllers([size](ios::ViewController& vc) { vc.viewDidTransitionToSize(size); });
}

std::optional<std::string> Device::outsideScreen(double x, double y) const {
  const ios::Size s = pointSize(orientation_);
  if (x >= 0 && y >= 0 && x < s.width && y < s.height) return std::nullopt;
  return "the point (" + formatNumber(x) + ", " + formatNumber(y) + ") is outside the " +
         formatNumber(s.width) + " x " + formatNumber(s.height) + " point screen";
}

std::vector<Touches::Finger> Device::touchDown(const std::vector<ios::Touch>& at) {
  std::vector<Touches::Finger> fingers = touches_.press(at);
  deliver(touches_.step(fingers, ios::TouchPhase::Began, at));
  return fingers;
}

void Device::touchStep(const std::vector<Touches::Finger>& fingers, ios::TouchPhase phase,
                       const std::vector<ios::Touch>& at) {
  deliver(touches_.step(fingers, phase, at));
}

void Device::cancelTouches() {
  // Also the window's mouse: its later moves and its release deliver nothing.
  deliver(touches_.cancelAll());
}

void Device::deliver(const std::vector<ios::Touch>& batch) {
  if (batch.empty() || key_ == nullptr || key_->rootViewController() == nullptr) return;
  touchesDelivered_ += batch.size();
  if (config_.trace) {
    static const char* const kPhases[] = {"began", "moved", "ended", "cancelled"};
    std::string line =
        std::string("touchesChanged ") + kPhases[static_cast<int>(batch.front().phase)];
    for (const ios::Touch& t : batch) line += " " + formatNumber(t.x) + "," + formatNumber(t.y);
    trace(line.c_str());
  }
  key_->rootViewController()->touchesChanged(batch);
}

void Device::tap(const command::Tap& tap, Reply reply) {
  if (auto error = outsideScreen(tap.x, tap.y)) return reply("error " + *error);
  if (state_ == ios::ApplicationState::Background) {
    return reply("error the app is in the background; touches reach only a foreground app");
  }
  std::vector<ios::Touch> at = {ios::Touch{0, ios::TouchPhase::Began, tap.x, tap.y}};
  auto fingers = touchDown(at);
  loop_->addTimer(std::chrono::milliseconds(tap.holdMs), 0ns, [this, fingers, at, reply] {
    touchStep(fingers, ios::TouchPhase::Ended, at);
    reply("ok");
  });
}

void Device::drag(const command::Drag& d, Reply reply) {
  for (auto [x, y] : {std::pair{d.x1, d.y1}, std::pair{d.x2, d.y2}}) {
    if (auto error = outsideScreen(x, y)) return reply("error " + *error);
  }
  if (state_ == ios::ApplicationState::Background) {
    return reply("error the app is in the background; touches reach only a foreground app");
  }
  auto fingers = touchDown({ios::Touch{0, ios::TouchPhase::Began, d.x1, d.y1}});
  for (int step = 1; step <= kDragSteps; ++step) {
    const double f = static_cast<double>(step) / kDragSteps;
    std::vector<ios::Touch> at = {
        ios::Touch{0, ios::TouchPhase::Moved, d.x1 + (d.x2 - d.x1) * f, d.y1 + (d.y2 - d.y1) * f}};
    const bool last = step == kDragSteps;
    // Timers of equal delay could fire in one batch out of order; each step has its own delay.
    loop_->addTimer(kDragStep * step, 0ns, [this, fingers, at, last, reply] {
      touchStep(fingers, ios::TouchPhase::Moved, at);
      if (!last) return;
      touchStep(fingers, ios::TouchPhase::Ended, at);
      reply("ok");
    });
  }
}

void Device::multitouch(int count, Reply reply) {
  if (state_ == ios::ApplicationState::Background) {
    return reply("error the app is in the background; touches reach only a foreground app");
  }
  const ios::Size s = pointSize(orientation_);
  std::vector<ios::Touch> at;
  for (int i = 0; i < count; ++i) {
    at.push_back({0, ios::TouchPhase::Began, s.width * (i + 1) / (count + 1), s.height / 2});
  }
  const int downBefore = touches_.down();
  auto fingers = touchDown(at);
  const int delivered = touches_.down() - downBefore;
  loop_->addTimer(kMultitouchHold, 0ns, [this, fingers, at, delivered, reply] {
    touchStep(fingers, ios::TouchPhase::Ended, at);
    reply("ok {\"delivered\":" + std::to_string(delivered) + "}");
  });
}

void Device::screenshot(const ControlServer::Reply& reply) {
  if (!surface_ || !surface_->hasPresented()) {
    reply({"error nothing has been presented yet\n", nullptr, {}});
    return;
  }
  // Readers of the same presented frame share one copy of it, which goes with the last of them.
  std::shared_ptr<const Pixels> shot = lastShot_.lock();
  if (!shot || lastShotFrame_ != frames_) {
    shot = std::make_shared<const Pixels>(surface_->readFront());
    lastShot_ = shot;
    lastShotFrame_ = frames_;
  }
  reply({"ok {\"width\":" + std::to_string(shot->width) +
             ",\"height\":" + std::to_string(shot->height) + "}\n",
         std::shared_ptr<const std::vector<std::uint8_t>>(shot, &shot->rgba),
         {}});
}

}  // namespace sim
