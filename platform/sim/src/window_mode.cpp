// The device shown in a desktop window (IOSSIM_WINDOW=1): the window follows the screen's
// shape, its shortcuts and mouse act on the device as the control socket's requests do, and
// closing it ends the device as `terminate` does.
#include <sys/epoll.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "device.h"
#include "screenshot_file.h"

namespace sim {
namespace {

// Fits the taller side of the device into this much of the smaller side of the screen, so the
// window fits in either orientation. Never larger than the native pixels.
constexpr double kScreenShare = 0.9;

void ignoreReply(std::string) {}

}  // namespace

void Device::openWindow() {
  ScreenWindow::Handlers handlers;
  handlers.shortcut = [this](ScreenWindow::Shortcut s) { onShortcut(s); };
  handlers.pointer = [this](ScreenWindow::Pointer p, double x, double y) { onPointer(p, x, y); };
  handlers.close = [this] {
    // As the terminate request: the app hears of it, then the process ends.
    terminate();
    exitProcess();
  };
  handlers.expose = [this] { showWindow(); };
  handlers.resized = [this](int width, int height) {
    surface_->setWindowSize(width, height);
    showWindow();
  };
  window_ = std::make_unique<ScreenWindow>(std::move(handlers), [this] {
    if (server_) server_->unlinkPath();
  });

  const ios::Size native = nativeSize();
  if (config_.zoom) {
    zoom_ = *config_.zoom;
  } else {
    const double room = kScreenShare * std::min(window_->screenWidth(), window_->screenHeight());
    zoom_ = std::clamp(room / std::max(native.width, native.height), kMinZoom, 1.0);
  }
  const int width = pixelWidth(orientation_), height = pixelHeight(orientation_);
  WindowHost host;
  host.nativeDisplay = window_->nativeDisplay();
  host.createWindow = [this, width, height](int visual, int& w, int& h) {
    w = std::max(1, static_cast<int>(std::lround(width * zoom_)));
    h = std::max(1, static_cast<int>(std::lround(height * zoom_)));
    return window_->create(visual, w, h, config_.type.name + " \u2014 iossim");
  };
  surface_ = std::make_unique<DisplaySurface>(width, height, host);
  loop_->watchFd(window_->fd(), EPOLLIN, [this](std::uint32_t) { window_->dispatchEvents(); });
  afterWindowDrawn();
}

void Device::showWindow() {
  if (!window_ || !surface_) return;
  try {
    surface_->showInWindow(state_ == ios::ApplicationState::Background);
  } catch (const std::exception& e) {
    fatal(e.what(), 1);
  }
  afterWindowDrawn();
}

void Device::afterWindowDrawn() {
  // A swap reads the server's replies, and with them any events that came first: those are
  // queued by now, and the connection will not turn readable for them again.
  if (window_->hasEvents()) loop_->post([this] { window_->dispatchEvents(); });
}

void Device::fitWindow() {
  if (!window_) return;
  window_->resize(std::max(1, static_cast<int>(std::lround(pixelWidth(orientation_) * zoom_))),
                  std::max(1, static_cast<int>(std::lround(pixelHeight(orientation_) * zoom_))));
}

void Device::onShortcut(ScreenWindow::Shortcut shortcut) {
  using S = ScreenWindow::Shortcut;
  using O = DeviceOrientation;
  switch (shortcut) {
    case S::RotateLeft:
    case S::RotateRight: {
      // Counter-clockwise is to the left. Past landscape lies upside down, which this device's
      // screen does not take: it stays as it is, as an iPhone app does.
      const bool left = shortcut == S::RotateLeft;
      const O from = transitioning_ ? transitionTarget_ : orientation_;
      O to = from;
      if (from == O::Portrait) to = left ? O::LandscapeLeft : O::LandscapeRight;
      if (from == O::LandscapeLeft && !left) to = O::Portrait;
      if (from == O::LandscapeRight && left) to = O::Portrait;
      // A turn while one is in progress is refused, as the control request's would be.
      if (to != from) rotate(to, ignoreReply);
      return;
    }
    case S::ToggleAppearance:
      setAppearance(!dark_, ignoreReply);
      return;
    case S::Home:
      if (state_ != ios::ApplicationState::Background) enterBackground();
      return;
    case S::Screenshot:
      saveScreenshotFile();
      return;
  }
}

void Device::onPointer(ScreenWindow::Pointer pointer, double x, double y) {
  using P = ScreenWindow::Pointer;
  if (pointer == P::Down && state_ == ios::ApplicationState::Background) {
    // At home the app is all there is to tap: the click brings it back, and is no touch.
    pointerLaunched_ = true;
    enterForeground();
    return;
  }
  if (pointerLaunched_) {
    if (pointer == P::Up) pointerLaunched_ = false;
    return;
  }
  // A drag that leaves the window goes on along its edge.
  const ios::Size s = pointSize(orientation_);
  const double px = std::clamp(x * s.width, 0.0, std::nextafter(s.width, 0.0));
  const double py = std::clamp(y * s.height, 0.0, std::nextafter(s.height, 0.0));
  const std::vector<ios::Touch> at = {ios::Touch{0, ios::TouchPhase::Began, px, py}};
  switch (pointer) {
    case P::Down:
      if (!pointerFinger_) pointerFinger_ = touchDown(at).front();
      return;
    case P::Move:
      if (pointerFinger_) touchStep({*pointerFinger_}, ios::TouchPhase::Moved, at);
      return;
    case P::Up:
      if (pointerFinger_) touchStep({*pointerFinger_}, ios::TouchPhase::Ended, at);
      pointerFinger_.reset();
      return;
  }
}

void Device::saveScreenshotFile() {
  if (!surface_ || !surface_->hasPresented()) {
    std::fprintf(stderr, "iossim: no screenshot: nothing has been presented yet\n");
    std::fflush(stderr);
    return;
  }
  try {
    const std::string path = saveScreenshot(surface_->readFront(), config_.type.name);
    std::printf("iossim: screenshot saved to %s\n", path.c_str());
    std::fflush(stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "iossim: no screenshot: %s\n", e.what());
    std::fflush(stderr);
  }
}

}  // namespace sim
