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

Window::Window() : window_([[UIWindow alloc] initWithFrame:UIScreen.mainScreen.bounds]) {}

void Window::setRootViewController(ios::ViewController* controller) {
  if (controller == root_) return;
  root_ = controller;
  viewController_ =
      controller != nullptr ? [[SPRViewController alloc] initWithController:controller] : nil;
  window_.rootViewController = viewController_;
  // UIKit loads a view when it is first needed; the interface promises viewDidLoad now.
  [viewController_ loadViewIfNeeded];
}

void Window::makeKeyAndVisible() {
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

void Window::setDisplayRefreshPaused(bool paused) {
  viewController_.glView.displayRefreshPaused = paused;
}

}  // namespace uikit
