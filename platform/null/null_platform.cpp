#include "null_platform.h"

#include <stdexcept>
#include <utility>

namespace null_ios {
namespace {

std::unique_ptr<NullApplication>& current() {
  static std::unique_ptr<NullApplication> app;
  return app;
}

// The installed application; a program that asks for one before install() fails clearly.
NullApplication* installed() {
  NullApplication* app = current().get();
  if (app == nullptr) throw std::logic_error("no null application installed");
  return app;
}

// The screen in points, as the interface is oriented.
ios::Size pointSize(const NullScreen& screen, ios::InterfaceOrientation orientation) {
  const double scale = screen.scale > 0 ? screen.scale : 1;
  const ios::Size native = screen.native;
  if (ios::isLandscape(orientation)) return {native.height / scale, native.width / scale};
  return {native.width / scale, native.height / scale};
}

}  // namespace

int NullGLView::drawableWidth() const {
  const ios::Size native = app_.screen.native;
  return static_cast<int>(ios::isLandscape(app_.orientation) ? native.height : native.width);
}

int NullGLView::drawableHeight() const {
  const ios::Size native = app_.screen.native;
  return static_cast<int>(ios::isLandscape(app_.orientation) ? native.width : native.height);
}

bool NullGLView::presentRenderbuffer() {
  ++presents;
  return acceptsPresents;
}

void NullWindow::setRootViewController(ios::ViewController* controller) {
  app_.calls.emplace_back("setRootViewController");
  root_ = controller;
  if (root_ != nullptr) root_->viewDidLoad();
}

void NullWindow::makeKeyAndVisible() {
  app_.calls.emplace_back("makeKeyAndVisible");
  app_.keyWindow_ = this;
}

bool NullWindow::isKeyWindow() const { return app_.keyWindow_ == this; }

ios::EdgeInsets NullWindow::safeAreaInsets() const {
  return isKeyWindow() ? app_.safeArea : ios::EdgeInsets{};
}

ios::UserInterfaceStyle NullWindow::userInterfaceStyle() const { return app_.style; }

void NullNotificationCenter::setDelegate(ios::UserNotificationCenterDelegate* delegate) {
  app_.calls.emplace_back("setNotificationDelegate");
  delegate_ = delegate;
}

void NullNotificationCenter::requestAuthorization() {
  app_.calls.emplace_back("requestAuthorization");
}

NullApplication& NullApplication::install() {
  current() = std::make_unique<NullApplication>();
  return *current();
}

ios::Window& NullApplication::createWindow() {
  calls.emplace_back("createWindow");
  return windows_.emplace_back(*this);
}

ios::ViewController* NullApplication::rootViewController() const {
  return keyWindow_ != nullptr ? keyWindow_->rootViewController() : nullptr;
}

ios::ApplicationDelegate& NullApplication::delegate() const {
  if (delegate_ == nullptr) throw std::logic_error("the null application has not been launched");
  return *delegate_;
}

void NullApplication::launch(ios::ApplicationDelegate& delegate) {
  delegate_ = &delegate;
  state_ = ios::ApplicationState::Inactive;
  delegate.didFinishLaunching();
}

void NullApplication::launch() {
  if (!mainDelegate) throw std::logic_error("ios::applicationMain has not been given a delegate");
  launch(*mainDelegate);
}

void NullApplication::becomeActive() {
  state_ = ios::ApplicationState::Active;
  delegate().didBecomeActive();
}

void NullApplication::resignActive() {
  state_ = ios::ApplicationState::Inactive;
  delegate().willResignActive();
}

void NullApplication::enterBackground() {
  state_ = ios::ApplicationState::Background;
  delegate().didEnterBackground();
}

void NullApplication::terminate() { delegate().willTerminate(); }

void NullApplication::beginRotation(ios::InterfaceOrientation to) {
  transitionSize_ = pointSize(screen, to);
  if (ios::ViewController* root = rootViewController())
    root->viewWillTransitionToSize(transitionSize_);
  pendingOrientation_ = to;
}

void NullApplication::completeRotation(ios::EdgeInsets insets) {
  orientation = pendingOrientation_;
  safeArea = insets;
  if (ios::ViewController* root = rootViewController())
    root->viewDidTransitionToSize(transitionSize_);
}

void NullApplication::changeStyle(ios::UserInterfaceStyle to) {
  style = to;
  if (ios::ViewController* root = rootViewController()) root->traitCollectionDidChange();
}

void NullApplication::touch(const std::vector<ios::Touch>& touches) {
  if (ios::ViewController* root = rootViewController()) root->touchesChanged(touches);
}

void NullApplication::refresh() {
  if (state_ == ios::ApplicationState::Background) return;
  if (ios::ViewController* root = rootViewController()) root->displayRefresh(view);
}

}  // namespace null_ios

namespace ios {

Application& Application::shared() { return *null_ios::installed(); }

void applicationMain(std::unique_ptr<ApplicationDelegate> delegate) {
  null_ios::installed()->mainDelegate = std::move(delegate);
  throw null_ios::MainLoopEntered{};
}

std::string deviceModel() { return null_ios::installed()->model; }

std::string documentsDirectory() { return null_ios::installed()->documents; }

}  // namespace ios
