#include "application.h"

#include "notification_center.h"
#include "screen.h"

namespace sim {

ios::ApplicationState Application::state() const { return host_.state(); }

ios::Window& Application::createWindow() {
  windows_.push_back(std::make_unique<AppWindow>(static_cast<AppWindow::Host&>(*this)));
  return *windows_.back();
}

ios::Screen& Application::mainScreen() { return host_.screen(); }

ios::InterfaceOrientation Application::interfaceOrientation() const {
  return sim::interfaceOrientation(host_.screen().orientation());
}

ios::UserNotificationCenter& Application::notificationCenter() {
  return host_.notificationCenter();
}

void Application::makeKey(AppWindow& window) {
  key_ = &window;
  host_.screenUpdated();
}

ios::EdgeInsets Application::screenInsets() const { return host_.screen().insets(); }

std::vector<ios::ViewController*> Application::rootViewControllers() const {
  std::vector<ios::ViewController*> roots;
  for (const auto& w : windows_) {
    if (ios::ViewController* root = w->rootViewController()) roots.push_back(root);
  }
  return roots;
}

}  // namespace sim
