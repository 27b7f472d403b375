#include "app_delegate.h"

#include <exception>

#include "error_log.h"
#include "screen_metrics.h"

namespace sprig::ios_shell {
namespace {

TouchEvent::Phase toPhase(ios::TouchPhase phase) {
  switch (phase) {
    case ios::TouchPhase::Began:
      return TouchEvent::Phase::Began;
    case ios::TouchPhase::Moved:
      return TouchEvent::Phase::Moved;
    case ios::TouchPhase::Ended:
      return TouchEvent::Phase::Ended;
    case ios::TouchPhase::Cancelled:
      break;
  }
  return TouchEvent::Phase::Cancelled;
}

}  // namespace

void RootViewController::postScreenUpdate() {
  if (window_ == nullptr) return;
  loop_.post(makeScreenUpdate(readSystemScreen(*window_)));
}

// The four moments the screen is told about: the view loaded, the end of launch (from the
// delegate), a completed size transition, and every trait change. Never mid-transition.
void RootViewController::viewDidLoad() { postScreenUpdate(); }

void RootViewController::viewDidTransitionToSize(ios::Size) { postScreenUpdate(); }

void RootViewController::traitCollectionDidChange() { postScreenUpdate(); }

void RootViewController::touchesChanged(const std::vector<ios::Touch>& touches) {
  for (const ios::Touch& touch : touches) {
    loop_.post(TouchEvent{touch.identity, toPhase(touch.phase), static_cast<float>(touch.x),
                          static_cast<float>(touch.y)});
  }
}

void RootViewController::displayRefresh(ios::GLView& view) {
  const DrawList* frame = nullptr;
  if (!rendererFailed_) {
    try {
      // The first refresh compiles the program while the event loop composes the first frame,
      // which is drawn at once if it was parked meanwhile.
      renderer_.prepare();
      frame = handover_.parked();
      if (frame == nullptr) return;
      renderer_.execute(*frame, view.drawableWidth(), view.drawableHeight());
      renderer_.release(handover_.takeDroppedReleases());
      view.presentRenderbuffer();
    } catch (const std::exception& e) {
      // Logged once; the loop must not wait for frames that will never be drawn.
      rendererFailed_ = true;
      logError("Failed to draw a frame", e.what());
    }
  }
  // A frame that cannot be drawn is let go all the same.
  if (frame == nullptr) frame = handover_.parked();
  if (frame != nullptr) handover_.finished();
}

void AppDelegate::post(Stage stage) {
  // The hand-over learns of a stay on screen before the loop can handle the stage that makes it.
  if (!isVisible(posted_) && isVisible(stage)) controller_.screenEntered();
  if (isVisible(posted_) && !isVisible(stage)) controller_.screenLeft();
  posted_ = stage;
  loop_.post(StageEvent{stage});
}

void AppDelegate::didFinishLaunching() {
  post(Stage::Alive);
  ios::Application& app = ios::Application::shared();
  app.notificationCenter().setDelegate(this);
  ios::Window& window = app.createWindow();
  controller_.attach(window);
  window.setRootViewController(&controller_);
  window.makeKeyAndVisible();
  controller_.postScreenUpdate();
}

void AppDelegate::didBecomeActive() { post(Stage::Focused); }

void AppDelegate::willResignActive() { post(Stage::Visible); }

void AppDelegate::didEnterBackground() { post(Stage::Alive); }

// Only the stage changes; the system ends the process.
void AppDelegate::willTerminate() { post(Stage::Dead); }

}  // namespace sprig::ios_shell
