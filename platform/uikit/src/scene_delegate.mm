#include "scene_delegate.h"

#include "application.h"

namespace {

uikit::SceneLifecycle& lifecycle() { return uikit::Application::instance().lifecycle(); }

}  // namespace

@implementation SPRSceneDelegate

- (void)scene:(UIScene*)scene
    willConnectToSession:(UISceneSession*)session
                 options:(UISceneConnectionOptions*)connectionOptions {
  // The configuration is the application role's, whose scenes are window scenes.
  if (![scene isKindOfClass:[UIWindowScene class]]) return;
  uikit::Application::instance().connectScene((UIWindowScene*)scene);
  lifecycle().sceneWillConnect();
}

- (void)sceneDidDisconnect:(UIScene*)scene {
  uikit::Application::instance().disconnectScene();
}

- (void)sceneWillEnterForeground:(UIScene*)scene {
  lifecycle().sceneWillEnterForeground();
}

- (void)sceneDidBecomeActive:(UIScene*)scene {
  lifecycle().sceneDidBecomeActive();
}

- (void)sceneWillResignActive:(UIScene*)scene {
  lifecycle().sceneWillResignActive();
}

- (void)sceneDidEnterBackground:(UIScene*)scene {
  lifecycle().sceneDidEnterBackground();
}

@end
