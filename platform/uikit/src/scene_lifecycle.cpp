#include "scene_lifecycle.h"

namespace uikit {

void SceneLifecycle::forward(Stage to, void (ios::ApplicationDelegate::*callback)()) {
  if (to == stage_) return;
  stage_ = to;
  (delegate_.*callback)();
}

void SceneLifecycle::sceneWillConnect() {
  forward(Stage::Alive, &ios::ApplicationDelegate::didFinishLaunching);
}

void SceneLifecycle::sceneWillEnterForeground() { refresh_.resume(); }

void SceneLifecycle::sceneDidBecomeActive() {
  forward(Stage::Focused, &ios::ApplicationDelegate::didBecomeActive);
}

void SceneLifecycle::sceneWillResignActive() {
  forward(Stage::Visible, &ios::ApplicationDelegate::willResignActive);
}

void SceneLifecycle::sceneDidEnterBackground() {
  refresh_.stop();
  forward(Stage::Alive, &ios::ApplicationDelegate::didEnterBackground);
}

void SceneLifecycle::applicationWillTerminate() {
  forward(Stage::Dead, &ios::ApplicationDelegate::willTerminate);
}

}  // namespace uikit
