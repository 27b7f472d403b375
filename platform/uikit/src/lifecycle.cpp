#include "lifecycle.h"

namespace uikit {

void Lifecycle::forward(Stage to, void (ios::ApplicationDelegate::*callback)()) {
  if (to == stage_) return;
  stage_ = to;
  (delegate_.*callback)();
}

void Lifecycle::sceneWillConnect() {
  forward(Stage::Alive, &ios::ApplicationDelegate::didFinishLaunching);
}

void Lifecycle::sceneWillEnterForeground() { refresh_.resume(); }

void Lifecycle::sceneDidBecomeActive() {
  forward(Stage::Focused, &ios::ApplicationDelegate::didBecomeActive);
}

void Lifecycle::sceneWillResignActive() {
  forward(Stage::Visible, &ios::ApplicationDelegate::willResignActive);
}

void Lifecycle::sceneDidEnterBackground() {
  refresh_.stop();
  forward(Stage::Alive, &ios::ApplicationDelegate::didEnterBackground);
}

void Lifecycle::applicationWillTerminate() {
  forward(Stage::Dead, &ios::ApplicationDelegate::willTerminate);
}

}  // namespace uikit
