#include "device.h"

#include <cstdlib>
#include <stdexcept>

#include "gl_guard.h"
#include "termination_signal.h"

namespace sim {

using namespace std::chrono_literals;

Device::Device(DeviceConfig config, AppContainer container, const Clock& clock, Exit& exit,
               MakeDrawables drawables)
    : config_(std::move(config)),
      container_(std::move(container)),
      clock_(clock),
      exit_(exit),
      madeNs_(clock.nowNs()),
      screen_(config_.type, config_.orientation),
      loop_(clock),
      touches_([this](const std::vector<ios::Touch>& batch) { deliverTouches(batch); },
               [this](std::chrono::nanoseconds delay, std::function<void()> then) {
                 loop_.addTimer(delay, 0ns, std::move(then));
               }),
      displayLink_(loop_, [this] { displayRefresh(); }),
      viewControllers_(application_, config_.trace),
      makeDrawables_(std::move(drawables)) {
  appearance_ = config_.appearance;
  if (config_.spawnNs && *config_.spawnNs > madeNs_) {
    fatal(std::string(launch::kSpawnNs) + ": " + std::to_string(*config_.spawnNs) +
              " lies in the future of CLOCK_MONOTONIC",
          2);
  }
}

Device::~Device() {
  // GL is the process's: a device that goes leaves it allowed.
  gl::setBackground(false);
}

void Device::fatal(const std::string& message, int status) {
  removeSocket();
  exit_.exit(status, message);
  std::abort();  // an Exit always ends the device
}

void Device::removeSocket() {
  if (server_) server_->unlinkPath();
}

void Device::exitProcess() {
  removeSocket();
  exit_.exit(0, {});
  std::abort();  // an Exit always ends the device
}

void Device::handle(const std::string& line, ControlServer::Reply reply) {
  control_.handle(line, std::move(reply));
}

void Device::handle(const command::Command& command) {
  // Nobody reads the reply; what is to happen once it is sent (terminate's end) still does.
  control_.handle(command, [](ControlServer::Response response) {
    if (response.afterSent) response.afterSent();
  });
}

// ---- Application life ----

void Device::run(std::unique_ptr<ios::ApplicationDelegate> delegate) {
  gl::linkGuard();
  if (launched_) fatal("applicationMain was called twice", 1);
  std::unique_ptr<TerminationSignal> terminationSignal;
  try {
    terminationSignal = std::make_unique<TerminationSignal>(loop_, [this] {
      request(AppLifecycle::Request::Terminate);
      exitProcess();
    });
  } catch (const std::exception& e) {
    fatal(e.what(), 1);
  }
  launch(std::move(delegate));
  try {
    loop_.run();
  } catch (const std::exception& e) {
    fatal(std::string("the run loop failed: ") + e.what(), 1);
  }
  exitProcess();
}

void Device::launch(std::unique_ptr<ios::ApplicationDelegate> delegate) {
  if (launched_) fatal("the app was launched twice", 1);
  launched_ = true;
  delegate_ = delegate ? std::move(delegate) : std::make_unique<ios::ApplicationDelegate>();
  auto handler = [this](const std::string& line, ControlServer::Reply reply) {
    control_.handle(line, std::move(reply));
  };
  try {
    if (config_.socketFd) {
      server_ = std::make_unique<ControlServer>(loop_, *config_.socketFd, handler);
    } else if (!config_.socketPath.empty()) {
      server_ = std::make_unique<ControlServer>(loop_, config_.socketPath, handler);
    }
  } catch (const std::exception& e) {
    // The socket given cannot be served: a bad setting, like any other.
    fatal(std::string(config_.socketFd ? launch::kSocketFd : launch::kSocket) + ": " + e.what(),
          2);
  }
  // The view's context exists before the app runs, as the drawing view's would.
  try {
    if (config_.window) {
      window_ = std::make_unique<DesktopWindow>(*this);
      surface_ = window_->open();
    } else {
      if (!makeDrawables_) throw std::logic_error("a headless device needs its drawables");
      surface_ = std::make_unique<DisplaySurface>(makeDrawables_(), screen_.pixelWidth(),
                                                  screen_.pixelHeight());
    }
  } catch (const std::exception& e) {
    fatal(e.what(), 1);
  }
  lifecycle_.finishLaunching([this](AppLifecycle::Step step) { perform(step); });
}

std::optional<std::string> Device::request(AppLifecycle::Request r) {
  return lifecycle_.request(r, [this](AppLifecycle::Step step) { perform(step); });
}

void Device::perform(AppLifecycle::Step step) {
  using S = AppLifecycle::Step;
  switch (step) {
    case S::DidFinishLaunching:
      viewControllers_.trace("didFinishLaunching");
      delegate_->didFinishLaunching();
      return;
    case S::DidBecomeActive:
      viewControllers_.trace("didBecomeActive");
      delegate_->didBecomeActive();
      return;
    case S::WillResignActive:
      viewControllers_.trace("willResignActive");
      delegate_->willResignActive();
      return;
    case S::DidEnterBackground:
      viewControllers_.trace("didEnterBackground");
      delegate_->didEnterBackground();
      control_.enteredBackground();
      return;
    case S::WillTerminate:
      viewControllers_.trace("willTerminate");
      delegate_->willTerminate();
      return;
    case S::CancelTouches:
      touches_.cancelAll();
      return;
    case S::StartDisplayLink:
      displayLink_.start();
      return;
    case S::StopDisplayLink:
      displayLink_.stop();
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
  const AppWindow* key = application_.keyWindow();
  if (key == nullptr || key->rootViewController() == nullptr) return;
  try {
    surface_->makeCurrent();
  } catch (const std::exception& e) {
    fatal(e.what(), 1);
  }
  viewControllers_.displayRefresh(view_);
}

bool Device::present() {
  if (state() == ios::ApplicationState::Background || !surface_) return false;
  surface_->present();
  if (window_) window_->afterDrawn();
  const std::int64_t now = clock_.nowNs();
  ++counters_.frames;
  if (!counters_.firstPresentNs) counters_.firstPresentNs = now;
  counters_.lastPresentNs = now;
  presented_ = {counters_.frames, screen_.orientation(), appearance_};
  control_.presented();
  return true;
}

// ---- Screen updates ----

void Device::viewLoaded(AppWindow& window) {
  ++counters_.screenUpdates;
  viewControllers_.viewDidLoad(*window.rootViewController());
}

void Device::setAppearance(Appearance appearance) {
  if (appearance == appearance_) return;
  appearance_ = appearance;
  // Delivered in every state: iOS also switches a background app, to take its snapshots.
  counters_.lastTraitChangeNs = clock_.nowNs();
  if (viewControllers_.traitCollectionDidChange()) ++counters_.screenUpdates;
  if (window_) window_->appearanceChanged();
}

std::optional<std::string> Device::rotate(DeviceOrientation to) {
  if (auto refusal = screen_.rotationRefusal()) return refusal;
  if (to == screen_.orientation()) return std::nullopt;
  // The screen turns under the fingers: their touches end here, none of the old geometry
  // arrives after the turn has begun.
  touches_.cancelAll();
  screen_.beginRotation(to);
  // The drawable of the new shape is made now, while the rotation animates, not when it ends.
  try {
    surface_->prepare(screen_.pixelWidth(to), screen_.pixelHeight(to));
  } catch (const std::exception& e) {
    fatal(e.what(), 1);
  }
  viewControllers_.viewWillTransitionToSize(screen_.pointSize(to));
  loop_.addTimer(Screen::kRotationDuration, 0ns, [this] { completeRotation(); });
  return std::nullopt;
}

void Device::completeRotation() {
  // Touches that began during the turn are in the old geometry too.
  touches_.cancelAll();
  screen_.completeRotation();
  try {
    surface_->resize(screen_.pixelWidth(), screen_.pixelHeight());
  } catch (const std::exception& e) {
    fatal(e.what(), 1);
  }
  if (window_) window_->fit();
  counters_.lastTransitionEndNs = clock_.nowNs();
  if (viewControllers_.viewDidTransitionToSize(screen_.pointSize())) ++counters_.screenUpdates;
  control_.transitionEnded();
}

// ---- Touches ----

std::optional<std::string> Device::touchRefusal() const {
  switch (state()) {
    case ios::ApplicationState::Active:
      return std::nullopt;
    case ios::ApplicationState::Inactive:
      return "the app is inactive; touches reach only the active app";
    case ios::ApplicationState::Background:
      break;
  }
  return "the app is in the background; touches reach only the active app";
}

void Device::deliverTouches(const std::vector<ios::Touch>& batch) {
  if (viewControllers_.touchesChanged(batch)) counters_.touchesDelivered += batch.size();
}

}  // namespace sim
