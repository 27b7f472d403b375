// The drawing view: a UIView backed by a CAEAGLLayer (opaque, RGBA8, not retained) with an
// OpenGL ES 2 context of its own, one framebuffer with one colour renderbuffer the size of the
// layer's drawable, and a CADisplayLink on the main run loop that calls the controller's
// displayRefresh once per display refresh, at 60 Hz, with the context current.
//
// The layer's drawable is the view's bounds in the screen's native pixels, so it is the native
// size, swapped in landscape. Every GL call of the view and of the controller happens inside a
// display refresh: the framebuffer is made at the first one, and its storage made again at the
// first one after drawableSizeChanged. While the refresh is paused (the app is in the
// background) no refresh runs, so no GL call is made.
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
// The view's bounds have their new size for good (a size transition completed).
- (void)drawableSizeChanged;
@end
