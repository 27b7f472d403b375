// ios::Window on the device: a full-screen window of the app, made by the application. Setting
// its root view controller loads the controller's view at once; the key window has the
// screen's safe-area insets, any other none. The trait collection's style is the device's
// appearance.
//
// Main thread only. The window does not own the ios::ViewController.
#pragma once

#include <ios/platform.h>

#include "sim/words.h"

namespace sim {

class AppWindow final : public ios::Window {
 public:
  // What a window asks of the application that made it.
  class Host {
   public:
    virtual void makeKey(AppWindow& window) = 0;
    virtual bool isKey(const AppWindow& window) const = 0;
    // The window's root view controller was set: its view is to be loaded.
    virtual void viewLoaded(AppWindow& window) = 0;
    // The screen's safe-area insets, which the key window has.
    virtual ios::EdgeInsets screenInsets() const = 0;
    virtual Appearance appearance() const = 0;

   protected:
    ~Host() = default;
  };

  explicit AppWindow(Host& host) : host_(host) {}
  void setRootViewController(ios::ViewController* controller) override;
  ios::ViewController* rootViewController() const override { return root_; }
  void makeKeyAndVisible() override;
  bool isKeyWindow() const override;
  ios::EdgeInsets safeAreaInsets() const override;
  ios::UserInterfaceStyle userInterfaceStyle() const override;

 private:
  Host& host_;
  ios::ViewController* root_ = nullptr;
};

}  // namespace sim
