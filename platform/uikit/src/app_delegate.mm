#include "app_delegate.h"

#include <crt_externs.h>
#include <ios/platform.h>

#include <cstdlib>
#include <memory>

#include "application.h"

namespace {

// Handed over by applicationMain before UIKit makes the delegate object; never destroyed.
ios::ApplicationDelegate* forwarded = nullptr;

}  // namespace

@implementation SPRAppDelegate

- (BOOL)application:(UIApplication*)application
    didFinishLaunchingWithOptions:(NSDictionary<UIApplicationLaunchOptionsKey, id>*)launchOptions {
  forwarded->didFinishLaunching();
  return YES;
}

- (void)applicationDidBecomeActive:(UIApplication*)application {
  forwarded->didBecomeActive();
}

- (void)applicationWillResignActive:(UIApplication*)application {
  forwarded->willResignActive();
}

- (void)applicationDidEnterBackground:(UIApplication*)application {
  // iOS ends an app that submits GL work in the background: the refresh stops first.
  uikit::Application::instance().setDisplayRefreshPaused(true);
  forwarded->didEnterBackground();
}

- (void)applicationWillEnterForeground:(UIApplication*)application {
  uikit::Application::instance().setDisplayRefreshPaused(false);
}

- (void)applicationWillTerminate:(UIApplication*)application {
  forwarded->willTerminate();
}

@end

namespace ios {

void applicationMain(std::unique_ptr<ApplicationDelegate> delegate) {
  forwarded = delegate ? delegate.release() : new ApplicationDelegate;
  NSString* delegateClassName;
  @autoreleasepool {
    delegateClassName = NSStringFromClass([SPRAppDelegate class]);
  }
  // main's own arguments, which UIApplicationMain expects.
  UIApplicationMain(*_NSGetArgc(), *_NSGetArgv(), nil, delegateClassName);
  std::abort();  // UIApplicationMain never returns
}

}  // namespace ios
