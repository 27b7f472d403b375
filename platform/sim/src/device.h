// The simulated device: the system side of UIKit for one app. It owns the main run loop, the
// application's state, its windows, the screen and its drawing surface, the display refresh,
// the touches it delivers, and the control socket through which the device is driven.
#pragma once

#include <ios/uikit.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control_server.h"
#include "display_surface.h"
#include "screen_window.h"
#include "sim/control_command.h"
#include "sim/device_config.h"
#include "sim/run_loop.h"
#include "touches.h"

namespace sim {

class Device;

class DeviceGLView final : public ios::GLView {
 public:
  explicit DeviceGLView(Device& device) : device_(device) {}
  int drawableWidth() const override;
  int drawableHeight() const override;
  bool presentRenderbuffer() override;

 private:
  Device& device_;
};

class DeviceWindow final : public ios::Window {
 public:
  explicit DeviceWindow(Device& device) : device_(device) {}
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

class Device final : public ios::Application,
                     public ios::Screen,
                     public ios::UserNotificationCenter {
 public:
  // The process's device, configured from its environment on first use. Bad settings end the
  // process with status 2 and one line on stderr.
  static Device& instance();

  explicit Device(DeviceConfig config);

  // ios::Application
  ios::ApplicationState state() const override { return state_; }
  ios::Window& createWindow() override;
  ios::Window* keyWindow() const override { return key_; }
  ios::Screen& mainScreen() override { return *this; }
  ios::InterfaceOrientation interfaceOrientation() const override;
  ios::UserNotificationCenter& notificationCenter() override { return *this; }
  // ios::Screen
  ios::Size nativeSize() const override;
  double nativeScale() const override { return config_.type.scale; }
  // ios::UserNotificationCenter
  void setDelegate(ios::UserNotificationCenterDelegate* delegate) override;
  ios::UserNotificationCenterDelegate* delegate() const override { return notificationDelegate_; }
  void requestAuthorization() override { permissionRequested_ = true; }

  [[noreturn]] void run(std::unique_ptr<ios::ApplicationDelegate> delegate);

  const DeviceConfig& config() const { return config_; }
  const std::string& documentsDirectory() const { return documents_; }

 private:
  friend class DeviceGLView;
  friend class DeviceWindow;
  using Reply = std::function<void(std::string)>;

  // Screen geometry in the orientation in force.
  ios::Size pointSize(DeviceOrientation o) const;
  int pixelWidth(DeviceOrientation o) const;
  int pixelHeight(DeviceOrientation o) const;
  ios::EdgeInsets insets() const;

  void trace(const char* callback) const;
  [[noreturn]] void fatal(const std::string& message, int status) const;
  [[noreturn]] void exitProcess();
  void setupContainer();

  // Application life.
  void launch();
  void startDisplayLink();
  void stopDisplayLink();
  void displayRefresh();
  bool present();
  void becomeActive();
  void resignActive();
  void enterBackground();
  void enterForeground();
  void terminate();

  // The moments the system tells the screen about a change.
  void viewLoaded(DeviceWindow& window);
  void madeKey(DeviceWindow& window);
  template <typename Fn>
  void tellRootViewControllers(Fn&& fn);

  // Control requests.
  void onRequest(const std::string& line, ControlServer::Reply reply);
  void execute(const command::Command& command, Reply reply, const ControlServer::Reply& rawReply);
  std::string statusJson() const;
  std::optional<std::string> lifecycleError(const command::Command& command) const;
  void setAppearance(bool dark, Reply reply);
  void rotate(DeviceOrientation to, Reply reply);
  void completeRotation();
  std::optional<std::string> outsideScreen(double x, double y) const;
  // Puts fingers down and delivers the Began touches of the tracked ones.
  std::vector<Touches::Finger> touchDown(const std::vector<ios::Touch>& at);
  void touchStep(const std::vector<Touches::Finger>& fingers, ios::TouchPhase phase,
                 const std::vector<ios::Touch>& at);
  // Ends every touch in progress, as the app stops taking them or the screen turns under them.
  void cancelTouches();
  void deliver(const std::vector<ios::Touch>& batch);
  void tap(const command::Tap& tap, Reply reply);
  void drag(const command::Drag& drag, Reply reply);
  void multitouch(int fingers, Reply reply);
  void screenshot(const ControlServer::Reply& reply);

  // The screen in a window (window_mode.cpp).
  void openWindow();
  void showWindow();
  void fitWindow();
  void afterWindowDrawn();
  void onShortcut(ScreenWindow::Shortcut shortcut);
  void onPointer(ScreenWindow::Pointer pointer, double x, double y);
  void saveScreenshotFile();

  DeviceConfig config_;
  std::string documents_;
  std::unique_ptr<RunLoop> loop_;
  std::unique_ptr<ControlServer> server_;
  std::unique_ptr<ScreenWindow> window_;  // before the surface, which draws into it
  std::unique_ptr<DisplaySurface> surface_;
  std::unique_ptr<ios::ApplicationDelegate> delegate_;
  std::vector<std::unique_ptr<DeviceWindow>> windows_;
  DeviceWindow* key_ = nullptr;
  DeviceGLView view_{*this};

  ios::ApplicationState state_ = ios::ApplicationState::Inactive;
  bool dark_ = false;
  DeviceOrientation orientation_ = DeviceOrientation::Portrait;
  bool transitioning_ = false;
  DeviceOrientation transitionTarget_ = DeviceOrientation::Portrait;
  RunLoop::Id displayLink_ = 0;
  bool launched_ = false;

  ios::UserNotificationCenterDelegate* notificationDelegate_ = nullptr;
  bool notificationDelegateSet_ = false;
  bool permissionRequested_ = false;

  std::uint64_t frames_ = 0;
  // The frame screenshots are being sent of, while any is, and the present that showed it.
  std::weak_ptr<const Pixels> lastShot_;
  std::uint64_t lastShotFrame_ = 0;
  std::optional<std::int64_t> firstPresentNs_, lastPresentNs_;
  // When the app was last told of a trait change, and of a completed size transition.
  std::optional<std::int64_t> lastTraitChangeNs_, lastTransitionEndNs_;
  std::uint64_t screenUpdates_ = 0;
  std::uint64_t touchesDelivered_ = 0;
  Touches touches_;

  double zoom_ = 1;  // window pixels per native pixel
  // The mouse's, while button 1 is down (also once its touch was cancelled: that press is spent).
  std::optional<Touches::Finger> pointerFinger_;
  bool pointerLaunched_ = false;  // this press brought the app back; no touch
};

}  // namespace sim
