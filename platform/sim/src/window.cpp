#include "window.h"

namespace sim {

void AppWindow::setRootViewController(ios::ViewController* controller) {
  if (controller == root_) return;
  root_ = controller;
  if (root_ != nullptr) host_.viewLoaded(*this);
}

void AppWindow::makeKeyAndVisible() { host_.makeKey(*this); }

bool AppWindow::isKeyWindow() const { return host_.isKey(*this); }

ios::EdgeInsets AppWindow::safeAreaInsets() const {
  return isKeyWindow() ? host_.screenInsets() : ios::EdgeInsets{};
}

ios::UserInterfaceStyle AppWindow::userInterfaceStyle() const {
  return host_.appearance() == Appearance::Dark ? ios::UserInterfaceStyle::Dark : ios::UserInterfaceStyle::Light;
}

}  // namespace sim
