// The root view controller: a UIViewController whose view is an SPRGLView, forwarding UIKit's
// calls to an ios::ViewController.
//
// - viewDidLoad as it is;
// - viewWillTransitionToSize:withTransitionCoordinator: as viewWillTransitionToSize at once, and
//   as viewDidTransitionToSize from the transition coordinator's completion (the drawing view
//   makes its drawable's storage again by itself, when it is laid out at the new size);
// - every traitCollectionDidChange: as traitCollectionDidChange;
// - touchesBegan/Moved/Ended/Cancelled:withEvent: as one touchesChanged batch per call, with
//   multiple touch on, at most ios::kMaxTrackedTouches fingers tracked, each UITouch given an
//   identity that stays the same from Began to Ended or Cancelled, points in the window.
//
// Main thread only. The ios::ViewController is not owned and outlives this object.
#pragma once

#import <UIKit/UIKit.h>

#include <ios/platform.h>

@class SPRGLView;

@interface SPRViewController : UIViewController
- (instancetype)initWithController:(ios::ViewController*)controller NS_DESIGNATED_INITIALIZER;
- (instancetype)initWithNibName:(NSString*)nibName bundle:(NSBundle*)bundle NS_UNAVAILABLE;
- (instancetype)initWithCoder:(NSCoder*)coder NS_UNAVAILABLE;
// The drawing view; nil until the view is loaded.
@property(nonatomic, readonly) SPRGLView* glView;
@end
