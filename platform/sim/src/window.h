// ios::Window on the device: a full-screen window of the app, made by the application. Setting
// its root view controller loads the controller's view at once; the key window has the
// screen's safe-area insets, any other none. The trait collection's style is the device's
// appearance.
//
// Main thread only. The window does not own the ios::ViewController.
#pragma once

#include <ios/platform.h>

namespace sim {

class Device;

class AppWindow final : public ios::Window {
 public:
  explicit AppWindow(Device& device) : device_(device) {}
  void setRootViewController(ios::ViewController* controller) override;
  ios::ViewController* rootViewController() const override { return root_; }
  void makeKeyAndVisible() override;
  bool isKeyWindow() const override;
  ios::EdgeInsets safeAreaInsets() const override;
  ios::UserInterfaceStyle userInterfaceStyle() const override;

 private:
  Device& device_;
  ios::ViewController* root_ = nullptr;
};

}  // namespace sim
