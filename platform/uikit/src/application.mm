#include "application.h"

#import <UIKit/UIKit.h>

namespace uikit {
namespace {

ios::ApplicationState toState(UIApplicationState state) {
  switch (state) {
    case UIApplicationStateActive:
      return ios::ApplicationState::Active;
    case UIApplicationStateInactive:
      return ios::ApplicationState::Inactive;
    case UIApplicationStateBackground:
      break;
  }
  return ios::ApplicationState::Background;
}

ios::InterfaceOrientation toOrientation(UIInterfaceOrientation orientation) {
  switch (orientation) {
    case UIInterfaceOrientationPortrait:
      return ios::InterfaceOrientation::Portrait;
    case UIInterfaceOrientationPortraitUpsideDown:
      return ios::InterfaceOrientation::PortraitUpsideDown;
    case UIInterfaceOrientationLandscapeLeft:
      return ios::InterfaceOrientation::LandscapeLeft;
    case UIInterfaceOrientationLandscapeRight:
      return ios::InterfaceOrientation::LandscapeRight;
    case UIInterfaceOrientationUnknown:
      break;
  }
  return ios::InterfaceOrientation::Unknown;
}

}  // namespace

Application& Application::instance() {
  static Application* application = new Application;
  return *application;
}

ios::ApplicationState Application::state() const {
  return toState(UIApplication.sharedApplication.applicationState);
}

ios::Window& Application::createWindow() {
  windows_.push_back(std::make_unique<Window>(scene_, displayRefreshPaused_));
  return *windows_.back();
}

ios::Window* Application::keyWindow() const {
  for (const std::unique_ptr<Window>& window : windows_) {
    if (window->isKeyWindow()) return window.get();
  }
  return nullptr;
}

ios::InterfaceOrientation Application::interfaceOrientation() const {
  // The scene of the app's windows; before there is a window, the one that connected.
  for (const std::unique_ptr<Window>& window : windows_) {
    if (UIWindowScene* scene = window->uiWindow().windowScene) {
      return toOrientation(scene.interfaceOrientation);
    }
  }
  UIWindowScene* scene = scene_;
  return scene != nil ? toOrientation(scene.interfaceOrientation)
                      : ios::InterfaceOrientation::Unknown;
}

void Application::connectScene(UIWindowScene* scene) {
  scene_ = scene;
  for (const std::unique_ptr<Window>& window : windows_) window->moveToScene(scene);
}

void Application::disconnectScene() {
  scene_ = nil;
  for (const std::unique_ptr<Window>& window : windows_) window->moveToScene(nil);
}

void Application::stop() { setDisplayRefreshPaused(true); }

void Application::resume() { setDisplayRefreshPaused(false); }

void Application::setDisplayRefreshPaused(bool paused) {
  displayRefreshPaused_ = paused;
  for (const std::unique_ptr<Window>& window : windows_) window->setDisplayRefreshPaused(paused);
}

}  // namespace uikit

ios::Application& ios::Application::shared() { return uikit::Application::instance(); }
