// ios::Window on a UIWindow of the app's window scene, which fills the screen (app/Info.plist
// asks for the full screen); its root view controller an SPRViewController that forwards to
// the ios::ViewController set here.
//
// Main thread only. The window does not own the ios::ViewController.
#pragma once

#include <ios/platform.h>

@class SPRViewController;
@class UIWindow;
@class UIWindowScene;

namespace uikit {

class Window final : public ios::Window {
 public:
  // On `scene`; without one (none is connected) the window waits for moveToScene. The drawing
  // view's display refresh starts paused or running as given.
  Window(UIWindowScene* scene, bool displayRefreshPaused);

  void setRootViewController(ios::ViewController* controller) override;
  ios::ViewController* rootViewController() const override { return root_; }
  void makeKeyAndVisible() override;
  bool isKeyWindow() const override;
  ios::EdgeInsets safeAreaInsets() const override;
  ios::UserInterfaceStyle userInterfaceStyle() const override;

  UIWindow* uiWindow() const { return window_; }
  // Moves the window to `scene` (nil: to none). A window that was made key and visible is
  // made so again on its new scene.
  void moveToScene(UIWindowScene* scene);
  // Pauses or resumes the display refresh of the root view controller's drawing view; pausing
  // finishes the GL work it submitted.
  void setDisplayRefreshPaused(bool paused);

 private:
  UIWindow* window_;
  SPRViewController* viewController_;
  ios::ViewController* root_ = nullptr;
  bool shown_ = false;
  bool displayRefreshPaused_;
};

}  // namespace uikit
