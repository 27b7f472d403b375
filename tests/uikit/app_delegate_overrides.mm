// The check of platform/uikit/src/app_delegate.mm with the UIKit callbacks SPRAppDelegate must
// implement required: a callback whose name is misspelt there is reported as missing. With a
// scene manifest, UIKit sends the app delegate no activation, deactivation, background or
// foreground callbacks: those are the scene delegate's.
#include "app_delegate.h"

@protocol SPRAppDelegateCallbacks
- (UISceneConfiguration*)application:(UIApplication*)application
    configurationForConnectingSceneSession:(UISceneSession*)connectingSceneSession
                                   options:(UISceneConnectionOptions*)options;
- (void)applicationWillTerminate:(UIApplication*)application;
@end

@interface SPRAppDelegate () <SPRAppDelegateCallbacks>
@end

#include "app_delegate.mm"
