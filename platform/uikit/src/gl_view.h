// The drawing view: a UIView backed by a CAEAGLLayer (opaque, RGBA8, not retained) with an
// OpenGL ES 2 context of its own, one framebuffer with one colour renderbuffer the size of the
// layer's drawable, and a CADisplayLink on the main run loop that calls the controller's
// displayRefresh once per display refresh, at 60 Hz, with the context current.
//
// The layer's drawable is the view's bounds in the screen's native pixels: the window's size,
// which is the native size, swapped in landscape, as the window fills the screen.
//
// Every GL call of the view and of the controller is made inside a display refresh, but for
// the glFinish made when a running refresh is paused, so that the GL work it submitted has
// finished when the pause returns. The framebuffer is made at the first refresh, and its
// storage made again at the first one after the view was laid out at a size other than the
// storage's: the layout only marks it, as it may come in the background (iOS lays the app out
// for its snapshots). The refresh starts paused; while it is paused (until the app first
// enters the foreground, and in the background) no refresh runs.
//
// Main thread only. The view lives as long as its window; the controller is not owned.
#pragma once

#import <UIKit/UIKit.h>

#include <ios/platform.h>

@interface SPRGLView : UIView
- (instancetype)initWithFrame:(CGRect)frame NS_DESIGNATED_INITIALIZER;
- (instancetype)initWithCoder:(NSCoder*)coder NS_UNAVAILABLE;
@property(nonatomic, assign) ios::ViewController* controller;
@property(nonatomic, assign) BOOL displayRefreshPaused;
@end
