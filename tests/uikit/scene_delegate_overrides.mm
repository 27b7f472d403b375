// The check of platform/uikit/src/scene_delegate.mm with the scene callbacks SPRSceneDelegate
// must implement declared again in a class extension: clang then wants each of them defined in
// its own @implementation, so a callback whose name is misspelt there is reported as missing.
#include "scene_delegate.h"

@interface SPRSceneDelegate ()
- (void)scene:(UIScene*)scene
    willConnectToSession:(UISceneSession*)session
                 options:(UISceneConnectionOptions*)connectionOptions;
- (void)sceneDidDisconnect:(UIScene*)scene;
- (void)sceneWillEnterForeground:(UIScene*)scene;
- (void)sceneDidBecomeActive:(UIScene*)scene;
- (void)sceneWillResignActive:(UIScene*)scene;
- (void)sceneDidEnterBackground:(UIScene*)scene;
@end

#include "scene_delegate.mm"
