// The toolkit's iOS application delegate and root view controller: system callbacks become
// events on the toolkit's queue; display refreshes execute the frames the event loop hands over.
#pragma once

#include <ios/platform.h>

#include "frame_handover.h"
#include "gles_renderer.h"
#include "runtime.h"

namespace sprig::ios_shell {

class RootViewController final : public ios::ViewController {
 public:
  RootViewController(EventLoop& loop, FrameHandover& handover) : loop_(loop), handover_(handover) {}

  void attach(ios::Window& window) { window_ = &window; }
  // Sends the screen's current state to the event loop.
  void postScreenUpdate();
  // The app comes on screen, or leaves it, with the stage posted next (see FrameHandover).
  void screenEntered() { handover_.beginStay(); }
  void screenLeft() { handover_.endStay(); }

  void viewDidLoad() override;
  void viewDidTransitionToSize(ios::Size size) override;
  void traitCollectionDidChange() override;
  void touchesChanged(const std::vector<ios::Touch>& touches) override;
  void displayRefresh(ios::GLView& view) override;

 private:
  EventLoop& loop_;
  FrameHandover& handover_;
  ios::Window* window_ = nullptr;
  GlesRenderer renderer_;
  bool rendererFailed_ = false;
};

class AppDelegate final : public ios::ApplicationDelegate,
                          public ios::UserNotificationCenterDelegate {
 public:
  AppDelegate(EventLoop& loop, FrameHandover& handover)
      : loop_(loop), controller_(loop, handover) {}

  void didFinishLaunching() override;
  void didBecomeActive() override;
  void willResignActive() override;
  void didEnterBackground() override;
  void willTerminate() override;

 private:
  // Posts the stage a callback sets.
  void post(Stage stage);
  Stage posted_ = Stage::Dead;

  EventLoop& loop_;
  RootViewController controller_;
};

}  // namespace sprig::ios_shell
