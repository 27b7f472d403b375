// ios::Window on a full-screen UIWindow: the main screen's bounds, its root view controller an
// SPRViewController that forwards to the ios::ViewController set here.
//
// Main thread only. The window does not own the ios::ViewController.
#pragma once

#include <ios/platform.h>

@class SPRViewController;
@class UIWindow;

namespace uikit {

class Window final : public ios::Window {
 public:
  Window();

  void setRootViewController(ios::ViewController* controller) override;
  ios::ViewController* rootViewController() const override { return root_; }
  void makeKeyAndVisible() override;
  bool isKeyWindow() const override;
  ios::EdgeInsets safeAreaInsets() const override;
  ios::UserInterfaceStyle userInterfaceStyle() const override;

  UIWindow* uiWindow() const { return window_; }
  // Pauses or resumes the display refresh of the root view controller's drawing view.
  void setDisplayRefreshPaused(bool paused);

 private:
  UIWindow* window_;
  SPRViewController* viewController_;
  ios::ViewController* root_ = nullptr;
};

}  // namespace uikit
