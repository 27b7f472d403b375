// The simulated device: the system side of UIKit for one app, composed of its parts. It owns
// the main run loop and the application's windows, runs the app's life (lifecycle.h) and
// carries out each of its steps, refreshes the display (display_link.h) and presents the frames
// onto the drawing surface (display_surface.h), turns the screen (screen_geometry.h), hands the app
// its touches (touch_synthesizer.h) and serves the control socket (device_control.h); shown in
// a window, the window's part (window_mode.h) acts on it as the control requests do.
//
// One per process (instance()), never destroyed; everything runs on the main thread, in run().
// A failure of the system under it (EGL, the kernel) ends the process with status 1 and one
// line on stderr; a bad setting, with status 2.
#pragma once

#include <ios/platform.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_container.h"
#include "control_server.h"
#include "device_control.h"
#include "display_link.h"
#include "display_surface.h"
#include "lifecycle.h"
#include "screen_geometry.h"
#include "sim/device_config.h"
#include "sim/run_loop.h"
#include "termination_signal.h"
#include "touch_synthesizer.h"
#include "window_mode.h"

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

class Device final : public ios::Application, public ios::UserNotificationCenter {
 public:
  // The process's device, configured from its environment on first use. Bad settings end the
  // process with status 2 and one line on stderr.
  static Device& instance();

  explicit Device(DeviceConfig config);

  // ios::Application
  ios::ApplicationState state() const override { return lifecycle_.state(); }
  ios::Window& createWindow() override;
  ios::Window* keyWindow() const override { return key_; }
  ios::Screen& mainScreen() override { return geometry_; }
  ios::InterfaceOrientation interfaceOrientation() const override;
  ios::UserNotificationCenter& notificationCenter() override { return *this; }
  // ios::UserNotificationCenter
  void setDelegate(ios::UserNotificationCenterDelegate* delegate) override;
  ios::UserNotificationCenterDelegate* delegate() const override { return notificationDelegate_; }
  void requestAuthorization() override { permissionRequested_ = true; }

  [[noreturn]] void run(std::unique_ptr<ios::ApplicationDelegate> delegate);

  const DeviceConfig& config() const { return config_; }
  const std::string& documentsDirectory() const { return container_.documents; }

  // What the control requests and the window do to the device.
  RunLoop& loop() { return *loop_; }
  // Moves the app's life on, or says why its state does not allow that.
  std::optional<std::string> request(Lifecycle::Request request);
  bool dark() const { return dark_; }
  // A switch is a trait change, delivered in every state.
  void setAppearance(bool dark);
  const ScreenGeometry& geometry() const { return geometry_; }
  // Starts a turn to `to` unless the screen faces there already, or says why it may not.
  std::optional<std::string> rotate(DeviceOrientation to);
  TouchSynthesizer& touches() { return touches_; }
  // Null until the device runs.
  DisplaySurface* surface() const { return surface_.get(); }
  // Removes the control socket's file, as the process is about to end.
  void removeSocket();
  // Ends the process, status 0.
  [[noreturn]] void exitProcess();
  [[noreturn]] void fatal(const std::string& message, int status) const;

  // What the device counted since it started. Times are CLOCK_MONOTONIC nanoseconds.
  struct Counters {
    std::uint64_t frames = 0;
    std::optional<std::int64_t> firstPresentNs, lastPresentNs;
    // When the app was last told of a trait change, and of a completed size transition.
    std::optional<std::int64_t> lastTraitChangeNs, lastTransitionEndNs;
    std::uint64_t screenUpdates = 0;
    std::uint64_t touchesDelivered = 0;
  };
  const Counters& counters() const { return counters_; }
  // When the process started: as the client handed it over, else the library's load.
  std::int64_t startNs() const;
  bool notificationDelegateSet() const { return notificationDelegateSet_; }
  bool permissionRequested() const { return permissionRequested_; }

  // What the app's windows and its view tell the system.
  void viewLoaded(DeviceWindow& window);
  void madeKey(DeviceWindow& window);
  bool present();

 private:
  void trace(const char* callback) const;
  void perform(Lifecycle::Step step);
  void displayRefresh();
  void completeRotation();
  template <typename Fn>
  void tellRootViewControllers(Fn&& fn);
  void deliverTouches(const std::vector<ios::Touch>& batch);

  DeviceConfig config_;
  AppContainer container_;
  Lifecycle lifecycle_;
  ScreenGeometry geometry_;
  TouchSynthesizer touches_;
  ControlDispatch control_{*this};
  std::unique_ptr<RunLoop> loop_;
  std::unique_ptr<DisplayLink> displayLink_;
  std::unique_ptr<TerminationSignal> terminationSignal_;
  std::unique_ptr<ControlServer> server_;
  std::unique_ptr<WindowMode> window_;  // before the surface, which draws into it
  std::unique_ptr<DisplaySurface> surface_;
  std::unique_ptr<ios::ApplicationDelegate> delegate_;
  std::vector<std::unique_ptr<DeviceWindow>> windows_;
  DeviceWindow* key_ = nullptr;
  DeviceGLView view_{*this};

  bool dark_ = false;
  bool launched_ = false;

  ios::UserNotificationCenterDelegate* notificationDelegate_ = nullptr;
  bool notificationDelegateSet_ = false;
  bool permissionRequested_ = false;

  Counters counters_;
};

}  // namespace sim
