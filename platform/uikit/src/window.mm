#include "window.h"

#import <UIKit/UIKit.h>

#include "gl_view.h"
#include "view_controller.h"

namespace uikit {
namespace {

ios::UserInterfaceStyle toStyle(UIUserInterfaceStyle style) {
  switch (style) {
    case UIUserInterfaceStyleLight:
      return ios::UserInterfaceStyle::Light;
    case UIUserInterfaceStyleDark:
      return ios::UserInterfaceStyle::Dark;
    case UIUserInterfaceStyleUnspecified:
      break;
  }
  return ios::UserInterfaceStyle::Unspecified;
}

}  // namespace

Window::Window(UIWindowScene* scene, bool displayRefreshPaused)
    : window_(scene != nil ? [[UIWindow alloc] initWithWindowScene:scene]
                           : [[UIWindow alloc] initWithFrame:UIScreen.mainScreen.bounds]),
      displayRefreshPaused_(displayRefreshPaused) {}

void Window::setRootViewController(ios::ViewController* controller) {
  if (controller == root_) return;
  root_ = controller;
  viewController_ =
      controller != nullptr ? [[SPRViewController alloc] initWithController:controller] : nil;
  window_.rootViewController = viewController_;
  // UIKit loads a view when it is first needed; the interface promises viewDidLoad now.
  [viewController_ loadViewIfNeeded];
  viewController_.glView.displayRefreshPaused = displayRefreshPaused_;
}

void Window::makeKeyAndVisible() {
  shown_ = true;
  [window_ makeKeyAndVisible];
  // Laid out now, so that the safe area is known to whoever reads it next.
  [window_ layoutIfNeeded];
}

bool Window::isKeyWindow() const { return window_.isKeyWindow; }

ios::EdgeInsets Window::safeAreaInsets() const {
  if (!isKeyWindow()) return {};
  const UIEdgeInsets insets = window_.safeAreaInsets;
  return {insets.top, insets.left, insets.bottom, insets.right};
}

ios::UserInterfaceStyle Window::userInterfaceStyle() const {
  UIViewController* root = window_.rootViewController;
  return toStyle(root != nil ? root.traitCollection.userInterfaceStyle
                             : window_.traitCollection.userInterfaceStyle);
}

void Window::moveToScene(UIWindowScene* scene) {
  window_.windowScene = scene;
  if (scene != nil && shown_) makeKeyAndVisible();
}

void Window::setDisplayRefreshPaused(bool paused) {
  displayRefreshPaused_ = paused;
  viewController_.glView.displayRefreshPaused = paused;
}

}  // namespace uikit
