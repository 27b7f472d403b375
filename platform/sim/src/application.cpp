#include "application.h"

#include "device.h"

namespace sim {

ios::ApplicationState Application::state() const { return device_.state(); }

ios::Window& Application::createWindow() {
  windows_.push_back(std::make_unique<AppWindow>(device_));
  return *windows_.back();
}

ios::Screen& Application::mainScreen() { return device_.screen(); }

ios::InterfaceOrientation Application::interfaceOrientation() const {
  return sim::interfaceOrientation(device_.screen().orientation());
}

ios::UserNotificationCenter& Application::notificationCenter() {
  return device_.notificationCenter();
}

void Application::makeKey(AppWindow& window) {
  key_ = &window;
  device_.screenUpdated();
}

std::vector<ios::ViewController*> Application::rootViewControllers() const {
  std::vector<ios::ViewController*> roots;
  for (const auto& w : windows_) {
    if (ios::ViewController* root = w->rootViewController()) roots.push_back(root);
  }
  return roots;
}

}  // namespace sim
