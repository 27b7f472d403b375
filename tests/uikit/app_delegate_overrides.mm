// The check of platform/uikit/src/app_delegate.mm with the UIKit callbacks SPRAppDelegate must
// implement required: a callback whose name is misspelt there is reported as missing.
#include "app_delegate.h"

@protocol SPRAppDelegateCallbacks
- (BOOL)application:(UIApplication*)application
    didFinishLaunchingWithOptions:(NSDictionary<UIApplicationLaunchOptionsKey, id>*)launchOptions;
- (void)applicationDidBecomeActive:(UIApplication*)application;
- (void)applicationWillResignActive:(UIApplication*)application;
- (void)applicationDidEnterBackground:(UIApplication*)application;
- (void)applicationWillEnterForeground:(UIApplication*)application;
- (void)applicationWillTerminate:(UIApplication*)application;
@end

@interface SPRAppDelegate () <SPRAppDelegateCallbacks>
@end

#include "app_delegate.mm"
