#include "desktop_window.h"

#include <sys/epoll.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framebuffer_drawables.h"
#include "run_loop.h"
#include "screen.h"
#include "screenshot_file.h"
#include "sim/device_config.h"
#include "system_bars.h"
#include "touch_synthesizer.h"

namespace sim {
namespace {

// Fits the taller side of the device into this much of the smaller side of the screen, so the
// window fits in either orientation. Never larger than the native pixels.
constexpr double kScreenShare = 0.9;
// X's window sizes and positions are 16-bit, the positions signed.
constexpr int kMaxXSide = 32767;

}  // namespace

DesktopWindow::DesktopWindow(Host& host) : host_(host) {}

double DesktopWindow::zoomFor(std::optional<double> requested, double framedSide, int screenWidth,
                              int screenHeight) {
  const double room = std::clamp(std::min(screenWidth, screenHeight), 3, kMaxXSide);
  const double zoom =
      requested ? *requested : std::clamp(kScreenShare * room / framedSide, kMinZoom, 1.0);
  // Each of the screen and the two sides of the frame is rounded to whole window pixels.
  return std::min(zoom, (room - 2) / framedSide);
}

std::unique_ptr<DisplaySurface> DesktopWindow::open() {
  X11Window::Handlers handlers;
  handlers.shortcut = [this](X11Window::Shortcut s) { onShortcut(s); };
  handlers.pointer = [this](X11Window::Pointer p, double x, double y) { onPointer(p, x, y); };
  // The terminate request: the app hears of it, then the process ends.
  handlers.close = [this] { host_.handle(command::Terminate{}); };
  handlers.expose = [this] { show(host_.state() == ios::ApplicationState::Background); };
  handlers.resized = [this](int width, int height) {
    windowWidth_ = width;
    windowHeight_ = height;
    host_.surface()->setWindowSize(width, height);
    show(host_.state() == ios::ApplicationState::Background);
  };
  window_ = std::make_unique<X11Window>(host_.config().display, std::move(handlers),
                                        [this] { host_.removeSocket(); });

  const Screen& geometry = host_.screen();
  const ios::Size native = geometry.nativeSize();
  zoom_ = zoomFor(host_.config().zoom,
                  std::max(native.width, native.height) + 2 * kBezelPt * geometry.nativeScale(),
                  window_->screenWidth(), window_->screenHeight());
  const int width = geometry.pixelWidth(), height = geometry.pixelHeight();
  WindowHost host;
  host.nativeDisplay = window_->nativeDisplay();
  host.createWindow = [this, width, height](int visual, int& w, int& h) {
    w = scaled(width) + 2 * margin();
    h = scaled(height) + 2 * margin();
    windowWidth_ = w;
    windowHeight_ = h;
    return window_->create(visual, w, h, host_.config().type.name + " \u2014 iossim");
  };
  auto framebuffers = std::make_unique<FramebufferDrawables>(host);
  framebuffers_ = framebuffers.get();
  auto surface = std::make_unique<DisplaySurface>(std::move(framebuffers), width, height);
  updateChrome();
  host_.loop().watchFd(window_->fd(), EPOLLIN,
                         [this](std::uint32_t) { window_->dispatchEvents(); });
  afterDrawn();
  return surface;
}

void DesktopWindow::show(bool homeScreen) {
  DisplaySurface* surface = host_.surface();
  if (surface == nullptr) return;
  try {
    surface->showInWindow(homeScreen);
  } catch (const std::exception& e) {
    host_.fatal(e.what(), 1);
  }
  afterDrawn();
}

void DesktopWindow::afterDrawn() {
  // A swap reads the server's replies, and with them any events that came first: those are
  // queued by now, and the connection will not turn readable for them again.
  if (window_->hasEvents()) host_.loop().post([this] { window_->dispatchEvents(); });
}

int DesktopWindow::scaled(int pixels) const {
  return std::max(1, static_cast<int>(std::lround(pixels * zoom_)));
}

int DesktopWindow::margin() const {
  return static_cast<int>(std::lround(kBezelPt * host_.screen().nativeScale() * zoom_));
}

void DesktopWindow::fit() {
  const Screen& geometry = host_.screen();
  updateChrome();
  window_->resize(scaled(geometry.pixelWidth()) + 2 * margin(),
                  scaled(geometry.pixelHeight()) + 2 * margin());
}

void DesktopWindow::appearanceChanged() {
  updateChrome();
  show(host_.state() == ios::ApplicationState::Background);
}

void DesktopWindow::updateChrome() {
  const Screen& geometry = host_.screen();
  const DeviceType& type = geometry.type();
  SystemChrome chrome;
  chrome.width = geometry.pixelWidth();
  chrome.height = geometry.pixelHeight();
  chrome.margin = margin();
  chrome.cornerRadius = type.cornerRadiusPt * type.scale;
  chrome.bars = drawSystemBars(type, isLandscape(geometry.orientation()),
                               host_.appearance() == Appearance::Dark,
                               chrome.width, chrome.height);
  try {
    framebuffers_->setChrome(chrome);
  } catch (const std::exception& e) {
    host_.fatal(e.what(), 1);
  }
}

void DesktopWindow::onShortcut(X11Window::Shortcut shortcut) {
  using S = X11Window::Shortcut;
  using O = DeviceOrientation;
  switch (shortcut) {
    case S::RotateLeft:
    case S::RotateRight: {
      // Counter-clockwise is to the left. Past landscape lies upside down, which this device's
      // screen does not take: it stays as it is, as an iPhone app does.
      const bool left = shortcut == S::RotateLeft;
      const O from = host_.screen().heading();
      O to = from;
      if (from == O::Portrait) to = left ? O::LandscapeLeft : O::LandscapeRight;
      if (from == O::LandscapeLeft && !left) to = O::Portrait;
      if (from == O::LandscapeRight && left) to = O::Portrait;
      // A turn while one is in progress is refused, as the request is.
      if (to != from) host_.handle(command::Rotate{to});
      return;
    }
    case S::ToggleAppearance:
      host_.handle(command::SetAppearance{
          host_.appearance() == Appearance::Dark ? Appearance::Light : Appearance::Dark});
      return;
    case S::Home:
      // Already at home: refused, nothing to do.
      host_.handle(command::Home{});
      return;
    case S::Screenshot:
      onScreenshotShortcut();
      return;
  }
}

void DesktopWindow::onPointer(X11Window::Pointer pointer, double x, double y) {
  using P = X11Window::Pointer;
  TouchSynthesizer& touches = host_.touches();
  if (pointer == P::Down && host_.state() == ios::ApplicationState::Background) {
    // At home the app is all there is to tap: the click brings it back, and is no touch.
    touches.pointerPressWithoutTouch();
    host_.handle(command::Launch{});
    return;
  }
  if (pointer == P::Down && host_.touchRefusal()) {
    // Inactive, the app takes no touch: the press reaches nothing, up to its release.
    touches.pointerPressWithoutTouch();
    return;
  }
  // From fractions of the window to fractions of the screen inside its frame.
  const int m = margin();
  const double screenWidth = std::max(1, windowWidth_ - 2 * m);
  const double screenHeight = std::max(1, windowHeight_ - 2 * m);
  const double sx = (x * windowWidth_ - m) / screenWidth;
  const double sy = (y * windowHeight_ - m) / screenHeight;
  if (pointer == P::Down && (sx < 0 || sy < 0 || sx >= 1 || sy >= 1)) {
    // A press on the frame is no touch, nor is what it drags.
    touches.pointerPressWithoutTouch();
    return;
  }
  // A drag that leaves the screen goes on along its edge.
  const ios::Size s = host_.screen().pointSize();
  const double px = std::clamp(sx * s.width, 0.0, std::nextafter(s.width, 0.0));
  const double py = std::clamp(sy * s.height, 0.0, std::nextafter(s.height, 0.0));
  switch (pointer) {
    case P::Down:
      touches.pointerDown(px, py);
      return;
    case P::Move:
      touches.pointerMove(px, py);
      return;
    case P::Up:
      touches.pointerUp(px, py);
      return;
  }
}

void DesktopWindow::onScreenshotShortcut() {
  DisplaySurface* surface = host_.surface();
  if (surface == nullptr || !surface->hasPresented()) {
    std::fprintf(stderr, "iossim: no screenshot: nothing has been presented yet\n");
    std::fflush(stderr);
    return;
  }
  try {
    const std::string path = saveDatedScreenshot(surface->readFront(), host_.config().type.name);
    std::printf("iossim: screenshot saved to %s\n", path.c_str());
    std::fflush(stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "iossim: no screenshot: %s\n", e.what());
    std::fflush(stderr);
  }
}

}  // namespace sim
