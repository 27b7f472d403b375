// The ios:: platform simulated on Linux (platform/sim): the device iossim drives.
// Implemented: every call of ios/platform.h - the application main loop and its delegate, the
// window and its safe area, the trait style, the interface orientation (portrait and both
// landscapes), the main screen of the device type, the model name, the Documents folder of the
// app's container, the GL view (EGL and GLES2 on Mesa, headless or in an X11 window) with its
// 60 Hz display refresh, touches (one finger from the window, several through the control
// socket), the notification centre.
// Missing: portrait upside down; more than one window or scene; notifications (the centre keeps
// its delegate and that authorization was asked for, and shows nothing).
//
// ios::Application on the device: the app's state as its life has moved it (app_lifecycle.h), its
// windows and the key one, the main screen (screen.h), the interface orientation in force and
// the notification centre.
//
// Main thread only; owned by the device, its host, which it asks for the state, the screen
// and the centre. The windows live as long as the application; it is their host.
#pragma once

#include <ios/platform.h>

#include <memory>
#include <vector>

#include "sim/words.h"
#include "window.h"

namespace sim {

class NotificationCenter;
class Screen;

class Application final : public ios::Application, private AppWindow::Host {
 public:
  // What the application asks of the device it runs on.
  class Host {
   public:
    virtual ios::ApplicationState state() const = 0;
    virtual Screen& screen() = 0;
    virtual NotificationCenter& notificationCenter() = 0;
    virtual Appearance appearance() const = 0;
    // A window became key, or one of its views was loaded.
    virtual void screenUpdated() = 0;
    virtual void viewLoaded(AppWindow& window) = 0;

   protected:
    ~Host() = default;
  };

  explicit Application(Host& host) : host_(host) {}

  ios::ApplicationState state() const override;
  ios::Window& createWindow() override;
  AppWindow* keyWindow() const override { return key_; }
  ios::Screen& mainScreen() override;
  ios::InterfaceOrientation interfaceOrientation() const override;
  ios::UserNotificationCenter& notificationCenter() override;

  // The root view controllers of its windows, in the order the windows were made.
  std::vector<ios::ViewController*> rootViewControllers() const;

 private:
  // What its windows ask of it.
  void makeKey(AppWindow& window) override;
  bool isKey(const AppWindow& window) const override { return key_ == &window; }
  void viewLoaded(AppWindow& window) override { host_.viewLoaded(window); }
  ios::EdgeInsets screenInsets() const override;
  Appearance appearance() const override { return host_.appearance(); }

  Host& host_;
  std::vector<std::unique_ptr<AppWindow>> windows_;
  AppWindow* key_ = nullptr;
};

}  // namespace sim
