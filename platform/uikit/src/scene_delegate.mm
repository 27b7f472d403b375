#include "scene_delegate.h"

#include "app_delegate.h"
#include "application.h"

@implementation SPRSceneDelegate

- (void)scene:(UIScene*)scene
    willConnectToSession:(UISceneSession*)session
                 options:(UISceneConnectionOptions*)connectionOptions {
  // The configuration is the application role's, whose scenes are window scenes.
  if (![scene isKindOfClass:[UIWindowScene class]]) return;
  uikit::Application::instance().connectScene((UIWindowScene*)scene);
  uikit::appLifecycle().sceneWillConnect();
}

- (void)sceneDidDisconnect:(UIScene*)scene {
  uikit::Application::instance().disconnectScene();
}

- (void)sceneWillEnterForeground:(UIScene*)scene {
  uikit::appLifecycle().sceneWillEnterForeground();
}

- (void)sceneDidBecomeActive:(UIScene*)scene {
  uikit::appLifecycle().sceneDidBecomeActive();
}

- (void)sceneWillResignActive:(UIScene*)scene {
  uikit::appLifecycle().sceneWillResignActive();
}

- (void)sceneDidEnterBackground:(UIScene*)scene {
  uikit::appLifecycle().sceneDidEnterBackground();
}

@end
