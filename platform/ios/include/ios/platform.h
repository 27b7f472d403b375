// The slice of iOS (UIKit, the display link, an OpenGL ES 2 drawing view, the user-notification
// centre) that the toolkit's iOS shell talks to, in our own words and types.
//
// The shell only ever sees this header. The app's build target links one of its implementations:
// platform/uikit, on Apple's UIKit for Apple's iOS simulator, or platform/sim, the simulated
// device on Linux; the shell's tests link the third, platform/null. Everything here is called
// on the main thread, and every callback arrives there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ios {

// UIInterfaceOrientation's values.
enum class InterfaceOrientation : int {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeRight = 3,
  LandscapeLeft = 4,
};

constexpr bool isLandscape(InterfaceOrientation o) {
  return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}

// UIUserInterfaceStyle's values.
enum class UserInterfaceStyle : int { Unspecified = 0, Light = 1, Dark = 2 };

// UIApplicationState's values.
enum class ApplicationState : int { Active = 0, Inactive = 1, Background = 2 };

struct Size {
  double width = 0;
  double height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// In points, UIEdgeInsets' order.
struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

enum class TouchPhase : int { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

// One finger, as UITouch: `identity` stays the same from Began to Ended/Cancelled.
struct Touch {
  std::uint64_t identity = 0;
  TouchPhase phase = TouchPhase::Began;
  double x = 0;  // points, in the window
  double y = 0;
};

// The system tracks at most this many fingers at once; further ones are not delivered.
constexpr int kMaxTrackedTouches = 11;

// The drawing surface of a root view controller: an OpenGL ES 2 view (a CAEAGLLayer-backed
// view with its own context). Its context is current on the main thread during displayRefresh.
class GLView {
 public:
  // The drawable's size in pixels: the screen's native size, swapped in landscape.
  virtual int drawableWidth() const = 0;
  virtual int drawableHeight() const = 0;
  // Shows what was drawn since the last present. Only meaningful inside displayRefresh.
  // Returns false when the system refused (e.g. the app is not in the foreground).
  virtual bool presentRenderbuffer() = 0;

 protected:
  ~GLView() = default;
};

// UIViewController, for a controller whose view is a GLView. Subclassed by the app.
class ViewController {
 public:
  virtual ~ViewController() = default;
  // The view hierarchy (the drawing view) has been loaded.
  virtual void viewDidLoad() {}
  // A size transition (rotation) begins; nothing about the screen has changed yet.
  virtual void viewWillTransitionToSize(Size /*size*/) {}
  // The transition's completion: the screen now has its new size, orientation and insets.
  virtual void viewDidTransitionToSize(Size /*size*/) {}
  // The trait collection changed (e.g. the user-interface style).
  virtual void traitCollectionDidChange() {}
  // Touches that changed phase, all in one batch (touchesBegan/Moved/Ended/Cancelled).
  virtual void touchesChanged(const std::vector<Touch>& /*touches*/) {}
  // Once per display refresh (60 Hz) while the app is in the foreground, with the view's GL
  // context current. Never called in the background.
  virtual void displayRefresh(GLView& /*view*/) {}
};

// A full-screen UIWindow.
class Window {
 public:
  // Makes `controller` the root view controller and loads its view: viewDidLoad runs before
  // this returns. The window does not own the controller.
  virtual void setRootViewController(ViewController* controller) = 0;
  virtual ViewController* rootViewController() const = 0;
  virtual void makeKeyAndVisible() = 0;
  virtual bool isKeyWindow() const = 0;
  // In points; zero until the window is key.
  virtual EdgeInsets safeAreaInsets() const = 0;
  // The root view controller's trait collection.
  virtual UserInterfaceStyle userInterfaceStyle() const = 0;

 protected:
  ~Window() = default;
};

// UIScreen.mainScreen.
class Screen {
 public:
  // nativeBounds: pixels, always as for portrait.
  virtual Size nativeSize() const = 0;
  // nativeScale: pixels per point.
  virtual double nativeScale() const = 0;

 protected:
  ~Screen() = default;
};

class UserNotificationCenterDelegate {
 public:
  virtual ~UserNotificationCenterDelegate() = default;
};

// UNUserNotificationCenter.currentNotificationCenter.
class UserNotificationCenter {
 public:
  virtual void setDelegate(UserNotificationCenterDelegate* delegate) = 0;
  virtual UserNotificationCenterDelegate* delegate() const = 0;
  // Shows the system's permission prompt. The greeting app never calls it.
  virtual void requestAuthorization() = 0;

 protected:
  ~UserNotificationCenter() = default;
};

// UIApplicationDelegate.
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  // Before any window exists; the delegate makes its window here.
  virtual void didFinishLaunching() {}
  virtual void didBecomeActive() {}
  virtual void willResignActive() {}
  virtual void didEnterBackground() {}
  virtual void willTerminate() {}
};

// UIApplication.sharedApplication.
class Application {
 public:
  static Application& shared();

  virtual ApplicationState state() const = 0;
  // A new full-screen window; the application owns it.
  virtual Window& createWindow() = 0;
  virtual Window* keyWindow() const = 0;
  virtual Screen& mainScreen() = 0;
  // The status bar's orientation: the interface orientation in force.
  virtual InterfaceOrientation interfaceOrientation() const = 0;
  virtual UserNotificationCenter& notificationCenter() = 0;

 protected:
  ~Application() = default;
};

// UIApplicationMain: runs the main run loop on the calling (main) thread for good, launching
// the app with `delegate`. Never returns; the process ends when the system ends it.
[[noreturn]] void applicationMain(std::unique_ptr<ApplicationDelegate> delegate);

// The operating system's model name (uname's machine / sysctl hw.machine). The simulator
// reports its processor, "x86_64".
std::string deviceModel();

// The app's Documents directory (NSDocumentDirectory in the user domain).
std::string documentsDirectory();

}  // namespace ios
