// The simulated device: the system side of UIKit for one app, composed of its parts. It runs
// the app's life (app_lifecycle.h) and carries out each of its steps, refreshes the display
// (display_link.h) and presents the frames onto the drawing surface (display_surface.h), turns
// the screen (screen.h), hands the app its touches (touch_synthesizer.h) and carries out the
// control requests (device_control.h), from its socket or handed to it; shown in a window, the
// window's part (desktop_window.h) acts on it as the control requests do. The UIKit classes the
// app sees are its stand-ins: application.h, window.h, view_controller.h, gl_view.h, screen.h,
// notification_center.h.
//
// The device knows its parts; a part knows only the narrow `Host` interface it declares for
// what it asks of the device (Application::Host, GLView::Host, ControlDispatch::Host,
// DesktopWindow::Host), which the device implements; the application is its windows' host.
//
// Everything it needs from outside is handed in: its configuration and app container, the clock
// its run loop keeps time on, what the app draws into, and how it ends. The process's device
// (instance(), entry_points.cpp) is made from the environment on CLOCK_MONOTONIC and ends the
// process; a test makes one on a manual clock, moves the clock and runs the loop's pending work.
// Everything runs on the thread that runs the loop.
//
// A failure of the system under it (EGL, the kernel) ends it with status 1 and one line; a bad
// setting, with status 2 (device_exit.h).
#pragma once

#include <ios/platform.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_container.h"
#include "application.h"
#include "control_server.h"
#include "desktop_window.h"
#include "device_control.h"
#include "device_exit.h"
#include "display_link.h"
#include "display_surface.h"
#include "gl_view.h"
#include "app_lifecycle.h"
#include "notification_center.h"
#include "screen.h"
#include "clock.h"
#include "sim/device_config.h"
#include "run_loop.h"
#include "touch_synthesizer.h"
#include "view_controller.h"
#include "window.h"

namespace sim {

class Device final : public Application::Host,
                     public GLView::Host,
                     public ControlDispatch::Host,
                     public DesktopWindow::Host {
 public:
  // The process's device, configured from its environment on first use, on CLOCK_MONOTONIC,
  // ending the process. Bad settings end the process with status 2 and one line on stderr.
  static Device& instance();

  // Makes what the app draws into, headless, as the device launches; throws
  // std::runtime_error. Unused when the configuration asks for a window, which makes its own.
  using MakeDrawables = std::function<std::unique_ptr<Drawables>()>;

  // Ends through `exit` when the spawn time lies in the clock's future.
  Device(DeviceConfig config, AppContainer container, const Clock& clock, Exit& exit,
         MakeDrawables drawables);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // Serves the control socket (when configured), makes the drawing surface and launches the app
  // with `delegate`; its launch runs before this returns, the rest on the loop.
  void launch(std::unique_ptr<ios::ApplicationDelegate> delegate);
  // The process's run: SIGTERM as terminate, launch(), then the loop for good.
  [[noreturn]] void run(std::unique_ptr<ios::ApplicationDelegate> delegate);

  // The stand-ins the app sees.
  Application& application() { return application_; }
  const Application& application() const { return application_; }
  Screen& screen() override { return screen_; }
  const Screen& screen() const override { return screen_; }
  NotificationCenter& notificationCenter() override { return notificationCenter_; }
  const NotificationCenter& notificationCenter() const override { return notificationCenter_; }

  const DeviceConfig& config() const override { return config_; }
  const std::string& documentsDirectory() const { return container_.documents; }
  RunLoop& loop() override { return loop_; }

  // What the control requests and the window do to the device.
  // The one entrance for requests (device_control.h). One request line, without its '\n',
  // answered through `reply`, as the socket's are.
  void handle(const std::string& line, ControlServer::Reply reply);
  // A request of the window's, carried out as the socket's are; its reply goes nowhere.
  void handle(const command::Command& command) override;
  ios::ApplicationState state() const override { return lifecycle_.state(); }
  // Moves the app's life on, or says why its state does not allow that.
  std::optional<std::string> request(AppLifecycle::Request request) override;
  Appearance appearance() const override { return appearance_; }
  // A switch is a trait change, delivered in every state.
  void setAppearance(Appearance appearance) override;
  // Starts a turn to `to` unless the screen faces there already, or says why it may not.
  std::optional<std::string> rotate(DeviceOrientation to) override;
  TouchSynthesizer& touches() override { return touches_; }
  // Why no touch may begin now, or nothing when one may: only the active app takes touches. An
  // inactive one is still in the foreground, but something else holds the screen's input.
  std::optional<std::string> touchRefusal() const override;
  // Null until the device is launched.
  DisplaySurface* surface() const override { return surface_.get(); }
  // The app ended as asked: the socket's file goes, then the device ends, status 0.
  [[noreturn]] void exitProcess() override;
  // The device cannot go on: the socket's file goes, then it ends with `status` and `message`.
  [[noreturn]] void fatal(const std::string& message, int status) override;
  // Removes the control socket's file, as the process is about to end.
  void removeSocket() override;

  // What the device counted since it started, on its clock.
  const DeviceCounters& counters() const override { return counters_; }
  // The frame last presented, which the system's bars over it follow.
  const PresentedFrame& presentedFrame() const override { return presented_; }
  // When the process started: as the client handed it over, else as the device was made.
  std::int64_t startNs() const override { return config_.spawnNs.value_or(madeNs_); }

  // What the app's windows and its view tell the system.
  void viewLoaded(AppWindow& window) override;
  void screenUpdated() override { ++counters_.screenUpdates; }
  bool present() override;

 private:
  void perform(AppLifecycle::Step step);
  void displayRefresh();
  void completeRotation();
  void deliverTouches(const std::vector<ios::Touch>& batch);

  DeviceConfig config_;
  AppContainer container_;
  const Clock& clock_;
  Exit& exit_;
  std::int64_t madeNs_;
  AppLifecycle lifecycle_;
  Screen screen_;
  RunLoop loop_;
  TouchSynthesizer touches_;
  DisplayLink displayLink_;
  NotificationCenter notificationCenter_;
  Application application_{*this};
  ViewControllerCalls viewControllers_;
  GLView view_{*this};
  ControlDispatch control_{*this};
  std::unique_ptr<ControlServer> server_;
  MakeDrawables makeDrawables_;
  std::unique_ptr<DesktopWindow> window_;  // before the surface, which draws into it
  std::unique_ptr<DisplaySurface> surface_;
  std::unique_ptr<ios::ApplicationDelegate> delegate_;

  Appearance appearance_ = Appearance::Light;
  bool launched_ = false;

  DeviceCounters counters_;
  PresentedFrame presented_;
};

}  // namespace sim
