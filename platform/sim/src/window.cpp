#include "window.h"

#include "device.h"

namespace sim {

void AppWindow::setRootViewController(ios::ViewController* controller) {
  if (controller == root_) return;
  root_ = controller;
  if (root_ != nullptr) device_.viewLoaded(*this);
}

void AppWindow::makeKeyAndVisible() { device_.application().makeKey(*this); }

bool AppWindow::isKeyWindow() const { return device_.application().keyWindow() == this; }

ios::EdgeInsets AppWindow::safeAreaInsets() const {
  return isKeyWindow() ? device_.screen().insets() : ios::EdgeInsets{};
}

ios::UserInterfaceStyle AppWindow::userInterfaceStyle() const {
  return device_.appearance() == Appearance::Dark ? ios::UserInterfaceStyle::Dark : ios::UserInterfaceStyle::Light;
}

}  // namespace sim
