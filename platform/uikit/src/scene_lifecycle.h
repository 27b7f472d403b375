// The app's life as UIKit reports it with a scene, forwarded as the ios::ApplicationDelegate's
// callbacks, and the display refresh stopped and started around the background.
//
// UIKit tells a scene-based app about activation, deactivation, the background and the
// foreground through the scene's delegate, and about termination through the application's;
// it makes no window before a scene connects. So the launch is forwarded when the first scene
// connects (the delegate makes its window there, on that scene), and:
//
//   UIKit                                   forwarded            stage it sets in the toolkit
//   scene:willConnectToSession:options:     didFinishLaunching   Alive
//   sceneWillEnterForeground:               (none)               (the refresh resumes)
//   sceneDidBecomeActive:                   didBecomeActive      Focused
//   sceneWillResignActive:                  willResignActive     Visible
//   sceneDidEnterBackground:                didEnterBackground   Alive
//   applicationWillTerminate:               willTerminate        Dead
//
// A callback that would set the stage already in force is not forwarded: a scene connecting
// again after the system disconnected it in the background is no new launch.
//
// The display refresh is where every GL call is made. It is stopped, with the GL work already
// submitted finished, before the entry to the background is forwarded and handed back to UIKit
// (iOS ends an app that runs GL work in the background), whether or not the entry is forwarded;
// it runs again from the entry to the foreground. While the app is only inactive it goes on.
//
// Plain C++, used on the main thread only; built and tested on every system.
#pragma once

#include <ios/platform.h>

namespace uikit {

// What the lifecycle starts and stops: the display refresh of every drawing view.
class DisplayRefresh {
 public:
  // No refresh runs after this returns, and the GL work submitted so far has finished.
  virtual void stop() = 0;
  virtual void resume() = 0;

 protected:
  ~DisplayRefresh() = default;
};

class SceneLifecycle {
 public:
  // The stage each forwarded callback sets, in the toolkit's order.
  enum class Stage { Dead, Alive, Visible, Focused };

  SceneLifecycle(ios::ApplicationDelegate& delegate, DisplayRefresh& refresh)
      : delegate_(delegate), refresh_(refresh) {}

  void sceneWillConnect();
  void sceneWillEnterForeground();
  void sceneDidBecomeActive();
  void sceneWillResignActive();
  void sceneDidEnterBackground();
  void applicationWillTerminate();

  // The stage the callbacks forwarded so far have set: Dead before the launch.
  Stage stage() const { return stage_; }

 private:
  // Forwards `callback` unless `to` is the stage in force.
  void forward(Stage to, void (ios::ApplicationDelegate::*callback)());

  ios::ApplicationDelegate& delegate_;
  DisplayRefresh& refresh_;
  Stage stage_ = Stage::Dead;
};

}  // namespace uikit
