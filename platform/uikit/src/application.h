// The ios:: platform on Apple's UIKit (platform/uikit), for Apple's iOS simulator.
// Implemented: every call of ios/platform.h - the application main loop and its delegate through
// the scene lifecycle, the window and its safe area, the trait style, the interface
// orientation, the main screen, the model name, the Documents folder, the GL view (CAEAGLLayer,
// OpenGL ES 2) with its CADisplayLink refresh, touches, the notification centre.
// Missing: more than one window or scene at a time.
// Never run: no build of it has been configured, compiled, linked or run with Apple's SDK; here
// it is only compiled and linked against stand-ins of our own (tests/uikit, tests/apple).
//
// ios::Application on UIApplication.sharedApplication: the app's windows, made on the window
// scene connected now, the main screen, the scene's interface orientation and the notification
// centre. It is also what the lifecycle stops and resumes, the display refresh of every window,
// and it holds the app's one SceneLifecycle, which both delegates hand UIKit's calls to.
//
// Main thread only. Made on first use and never destroyed, as the app's threads may still hold
// it while the process ends.
#pragma once

#include <ios/platform.h>

#include <memory>
#include <optional>
#include <vector>

#include "scene_lifecycle.h"
#include "notification_center.h"
#include "screen.h"
#include "window.h"

@class UIWindowScene;

namespace uikit {

class Application final : public ios::Application, public DisplayRefresh {
 public:
  static Application& instance();

  ios::ApplicationState state() const override;
  ios::Window& createWindow() override;
  ios::Window* keyWindow() const override;
  ios::Screen& mainScreen() override { return screen_; }
  ios::InterfaceOrientation interfaceOrientation() const override;
  ios::UserNotificationCenter& notificationCenter() override { return notificationCenter_; }

  // The window scene that connected: windows are made on it from now on, and those made
  // before move to it (shown again if they had been shown).
  void connectScene(UIWindowScene* scene);
  // The scene went away: the windows wait, sceneless, for the next one.
  void disconnectScene();

  // Every window's drawing view, those made later too.
  void stop() override;
  void resume() override;

  // Made by ios::applicationMain, before UIKit makes either delegate: the app's life, forwarded
  // to `delegate`.
  void startLifecycle(ios::ApplicationDelegate& delegate) { lifecycle_.emplace(delegate, *this); }
  SceneLifecycle& lifecycle() { return *lifecycle_; }

 private:
  Application() = default;
  void setDisplayRefreshPaused(bool paused);

  __weak UIWindowScene* scene_;
  // Until the app first enters the foreground, nothing is drawn.
  bool displayRefreshPaused_ = true;
  std::vector<std::unique_ptr<Window>> windows_;
  Screen screen_;
  NotificationCenter notificationCenter_;
  std::optional<SceneLifecycle> lifecycle_;
};

}  // namespace uikit
