#include "app_delegate.h"

#include <crt_externs.h>
#include <ios/platform.h>

#include <cstdlib>
#include <memory>

#include "application.h"
#include "scene_delegate.h"

@implementation SPRAppDelegate

// Every scene of the app is a window scene of the application role, with our scene delegate.
// The configuration needs no name: none is looked up in Info.plist.
- (UISceneConfiguration*)application:(UIApplication*)application
    configurationForConnectingSceneSession:(UISceneSession*)connectingSceneSession
                                   options:(UISceneConnectionOptions*)options {
  UISceneConfiguration* configuration =
      [[UISceneConfiguration alloc] initWithName:nil sessionRole:connectingSceneSession.role];
  configuration.delegateClass = [SPRSceneDelegate class];
  return configuration;
}

- (void)applicationWillTerminate:(UIApplication*)application {
  uikit::Application::instance().lifecycle().applicationWillTerminate();
}

@end

namespace ios {

void applicationMain(std::unique_ptr<ApplicationDelegate> delegate) {
  ApplicationDelegate* forwarded = delegate ? delegate.release() : new ApplicationDelegate;
  uikit::Application::instance().startLifecycle(*forwarded);
  NSString* delegateClassName;
  @autoreleasepool {
    delegateClassName = NSStringFromClass([SPRAppDelegate class]);
  }
  // main's own arguments, which UIApplicationMain expects.
  UIApplicationMain(*_NSGetArgc(), *_NSGetArgv(), nil, delegateClassName);
  std::abort();  // UIApplicationMain never returns
}

}  // namespace ios
