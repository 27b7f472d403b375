// ios::Application on UIApplication.sharedApplication: the app's windows, the main screen, the
// interface orientation of the window scene and the notification centre.
//
// Main thread only. Made on first use and never destroyed, as the app's threads may still hold
// it while the process ends.
#pragma once

#include <ios/platform.h>

#include <memory>
#include <vector>

#include "notification_center.h"
#include "screen.h"
#include "window.h"

namespace uikit {

class Application final : public ios::Application {
 public:
  static Application& instance();

  ios::ApplicationState state() const override;
  ios::Window& createWindow() override;
  ios::Window* keyWindow() const override;
  ios::Screen& mainScreen() override { return screen_; }
  ios::InterfaceOrientation interfaceOrientation() const override;
  ios::UserNotificationCenter& notificationCenter() override { return notificationCenter_; }

  // Pauses (true) or resumes (false) the display refresh of every window's drawing view.
  void setDisplayRefreshPaused(bool paused);

 private:
  Application() = default;

  std::vector<std::unique_ptr<Window>> windows_;
  Screen screen_;
  NotificationCenter notificationCenter_;
};

}  // namespace uikit
