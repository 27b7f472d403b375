// The application delegate UIApplicationMain makes, and ios::applicationMain, which starts it.
//
// The app adopts the scene lifecycle (app/Info.plist has a UIApplicationSceneManifest): the
// application delegate names the scene delegate's class for each scene session that connects
// and forwards the termination; the launch, activation, deactivation, background and
// foreground come through the scene's delegate (SPRSceneDelegate). Both hand UIKit's calls to
// the app's one uikit::SceneLifecycle, which the application holds (application.h) and which
// forwards them to the ios::ApplicationDelegate handed to applicationMain.
//
// Main thread only.
#pragma once

#import <UIKit/UIKit.h>

@interface SPRAppDelegate : UIResponder <UIApplicationDelegate>
@end
