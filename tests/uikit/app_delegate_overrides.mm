// The check of platform/uikit/src/app_delegate.mm with the UIKit callbacks SPRAppDelegate must
// implement declared again in a class extension: clang then wants each of them defined in its
// own @implementation, so a callback whose name is misspelt there is reported as missing. With
// a scene manifest, UIKit sends the application delegate no activation, deactivation,
// background or foreground callbacks: those are the scene delegate's.
#include "app_delegate.h"

@interface SPRAppDelegate ()
- (UISceneConfiguration*)application:(UIApplication*)application
    configurationForConnectingSceneSession:(UISceneSession*)connectingSceneSession
                                   options:(UISceneConnectionOptions*)options;
- (void)applicationWillTerminate:(UIApplication*)application;
@end

#include "app_delegate.mm"
