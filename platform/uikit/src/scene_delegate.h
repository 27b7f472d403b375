// The delegate of the app's window scene, of the class SPRAppDelegate names for every scene
// session that connects.
//
// - scene:willConnectToSession:options: gives the application the scene, which its windows
//   are made on (a window made before, whose scene was disconnected, moves to the new one),
//   then forwards the launch: the ios:: delegate makes its window there;
// - sceneDidDisconnect: takes the scene from the application: the system may let a scene go
//   in the background and connect another one later;
// - sceneWillEnterForeground:, sceneDidBecomeActive:, sceneWillResignActive: and
//   sceneDidEnterBackground: go to the app's uikit::SceneLifecycle as they come.
//
// The app has one scene (UIApplicationSupportsMultipleScenes is false). Main thread only.
#pragma once

#import <UIKit/UIKit.h>

@interface SPRSceneDelegate : UIResponder <UIWindowSceneDelegate>
@end
