// The application's life as the system leads it: the state it is in (active, inactive,
// background), which request may move it where, and what each move does, in order: the
// delegate's callbacks and the device's own steps around them (touches cancelled, the display
// link started or stopped, the screen shown, GL forbidden or allowed again).
//
// A move that the state does not allow is refused with a one-line message and does nothing.
// The state changes at its place among the steps, so a step sees the state the app is in at
// that moment (willResignActive still active, didEnterBackground already in the background).
//
// Pure: no EGL, no sockets, no clock. The device owns it on its main thread and carries out
// each step as it is handed over.
#pragma once

#include <ios/platform.h>

#include <functional>
#include <optional>
#include <string>

#include "sim/device_status.h"

namespace sim {

class AppLifecycle {
 public:
  enum class Request {
    Home,       // resign active, then enter the background
    Launch,     // from the background back to the foreground, active
    Resign,     // resign active, staying in the foreground
    Activate,   // become active again from inactive
    Terminate,  // the app is told it ends (the process ends after)
  };

  enum class Step {
    // The application delegate's callbacks.
    DidFinishLaunching,
    DidBecomeActive,
    WillResignActive,
    DidEnterBackground,
    WillTerminate,
    // The device's own.
    CancelTouches,     // every touch in progress ends: the app takes no more of them
    StartDisplayLink,  // the 60 Hz refresh runs
    StopDisplayLink,
    ShowHomeScreen,  // the screen shows black, as the home screen
    ShowLastFrame,   // the screen shows the app's last frame again, until it draws a new one
    ForbidGL,        // GL work from now on ends the app
    AllowGL,
  };
  using Perform = std::function<void(Step)>;

  // Before the launch the app is inactive.
  ios::ApplicationState state() const { return state_; }

  // The launch: didFinishLaunching, the display link, then active.
  void finishLaunching(const Perform& perform);
  // Carries out `request`, or returns why the state does not allow it.
  std::optional<std::string> request(Request request, const Perform& perform);

 private:
  std::optional<std::string> refusal(Request request) const;
  void becomeActive(const Perform& perform);
  void resignActive(const Perform& perform);
  void enterBackground(const Perform& perform);
  void enterForeground(const Perform& perform);

  ios::ApplicationState state_ = ios::ApplicationState::Inactive;
};

// The state as the status record and the error messages name it.
AppState appState(ios::ApplicationState state);

}  // namespace sim
