// The null ios:: platform (platform/null), for the shell's unit tests.
// Implemented: every call of ios/platform.h, as a record of what the shell called, and the
// system's callbacks (launch, activation, background, size transitions, trait changes, touches,
// display refreshes) delivered when a test says so.
// Missing: everything of its own - no main loop, no clock, no display refresh, no drawing, no GL.
//
// A null ios:: platform for the shell's unit tests: an application, window, screen, GL view and
// notification centre that do nothing of their own. They record what the shell calls on them,
// and deliver the system's callbacks only when a test tells them to, on the test's thread.
//
// A test program links this instead of a real platform: it defines ios::Application::shared()
// (the application install() made last), ios::applicationMain() (keeps the delegate and throws
// MainLoopEntered, since it may not return), ios::deviceModel() and ios::documentsDirectory().
// Nothing here draws: a GL context, if a test needs one, is the test's own.
#pragma once

#include <ios/platform.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace null_ios {

class NullApplication;

// Thrown by ios::applicationMain, which never returns.
struct MainLoopEntered {};

class NullGLView final : public ios::GLView {
 public:
  explicit NullGLView(const NullApplication& app) : app_(app) {}
  // The screen's native size, swapped in landscape.
  int drawableWidth() const override;
  int drawableHeight() const override;
  bool presentRenderbuffer() override;

  int presents = 0;
  // What presentRenderbuffer answers: false, as the system does outside the foreground.
  bool acceptsPresents = true;

 private:
  const NullApplication& app_;
};

class NullWindow final : public ios::Window {
 public:
  explicit NullWindow(NullApplication& app) : app_(app) {}
  // Loads the controller's view: viewDidLoad before this returns.
  void setRootViewController(ios::ViewController* controller) override;
  ios::ViewController* rootViewController() const override { return root_; }
  void makeKeyAndVisible() override;
  bool isKeyWindow() const override;
  // The application's safe area once the window is key; zero before.
  ios::EdgeInsets safeAreaInsets() const override;
  ios::UserInterfaceStyle userInterfaceStyle() const override;

 private:
  NullApplication& app_;
  ios::ViewController* root_ = nullptr;
};

class NullScreen final : public ios::Screen {
 public:
  ios::Size nativeSize() const override { return native; }
  double nativeScale() const override { return scale; }

  // A small 1x screen, portrait.
  ios::Size native{320, 480};
  double scale = 1;
};

class NullNotificationCenter final : public ios::UserNotificationCenter {
 public:
  explicit NullNotificationCenter(NullApplication& app) : app_(app) {}
  void setDelegate(ios::UserNotificationCenterDelegate* delegate) override;
  ios::UserNotificationCenterDelegate* delegate() const override { return delegate_; }
  void requestAuthorization() override;

 private:
  NullApplication& app_;
  ios::UserNotificationCenterDelegate* delegate_ = nullptr;
};

class NullApplication final : public ios::Application {
 public:
  // A fresh application, from now on the one ios::Application::shared() returns. The one made
  // before is gone, with its windows.
  static NullApplication& install();

  NullApplication() = default;
  NullApplication(const NullApplication&) = delete;
  NullApplication& operator=(const NullApplication&) = delete;

  ios::ApplicationState state() const override { return state_; }
  ios::Window& createWindow() override;
  ios::Window* keyWindow() const override { return keyWindow_; }
  ios::Screen& mainScreen() override { return screen; }
  ios::InterfaceOrientation interfaceOrientation() const override { return orientation; }
  ios::UserNotificationCenter& notificationCenter() override { return notifications_; }

  // The system's callbacks, delivered when a test says so; a lifecycle callback sets the
  // application state it stands for first, as UIKit does.
  // Launches with `delegate`, which from then on gets the lifecycle callbacks below.
  void launch(ios::ApplicationDelegate& delegate);
  // Launches with the delegate ios::applicationMain was given.
  void launch();
  void becomeActive();
  void resignActive();
  void enterBackground();
  void terminate();
  // A rotation to `to`, in two halves: the transition's start, with nothing about the screen
  // changed yet, and its completion, where the orientation and safe area take their new values.
  void beginRotation(ios::InterfaceOrientation to);
  void completeRotation(ios::EdgeInsets safeArea);
  // The root view controller's trait collection changes to `style`.
  void changeStyle(ios::UserInterfaceStyle style);
  void touch(const std::vector<ios::Touch>& touches);
  // One display refresh of the key window's root view controller, on `view`; none in the
  // background, where the system stops GL views.
  void refresh();

  // Every call of the shell on the platform, by name ("createWindow", "makeKeyAndVisible", ...),
  // in order.
  std::vector<std::string> calls;

  // What the system reports; tests may set them before the shell reads them.
  NullScreen screen;
  ios::InterfaceOrientation orientation = ios::InterfaceOrientation::Portrait;
  ios::EdgeInsets safeArea{20, 0, 0, 0};
  ios::UserInterfaceStyle style = ios::UserInterfaceStyle::Light;
  std::string model = "x86_64";
  std::string documents;  // none: the toolkit then reads no settings file

  NullGLView view{*this};
  // The delegate ios::applicationMain was given, owned as UIKit owns it.
  std::unique_ptr<ios::ApplicationDelegate> mainDelegate;

  const std::deque<NullWindow>& windows() const { return windows_; }

 private:
  friend class NullWindow;
  ios::ViewController* rootViewController() const;
  ios::ApplicationDelegate& delegate() const;

  ios::ApplicationState state_ = ios::ApplicationState::Inactive;
  ios::ApplicationDelegate* delegate_ = nullptr;
  std::deque<NullWindow> windows_;  // never moved: the shell keeps references
  NullWindow* keyWindow_ = nullptr;
  ios::InterfaceOrientation pendingOrientation_ = ios::InterfaceOrientation::Unknown;
  ios::Size transitionSize_;
  NullNotificationCenter notifications_{*this};
};

}  // namespace null_ios
