// The application delegate UIApplicationMain makes, and ios::applicationMain, which starts it.
//
// Each UIKit lifecycle callback is forwarded to the ios::ApplicationDelegate handed to
// applicationMain. The app has no scene manifest, so these are the callbacks iOS delivers:
// launch, became active, will resign active, entered background, will enter foreground (which
// the interface has no callback for) and will terminate. Between entering the background and
// returning to the foreground the display refresh is paused, so that no GL call is made in the
// background.
//
// Main thread only.
#pragma once

#import <UIKit/UIKit.h>

@interface SPRAppDelegate : UIResponder <UIApplicationDelegate>
@end
