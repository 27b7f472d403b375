// Check-only stand-in, never built into anything (see ../README.md): the layer and display-link
// declarations platform/uikit uses, from QuartzCore's CALayer.h, CAEAGLLayer.h and
// CADisplayLink.h.
#pragma once

#include <Foundation/Foundation.h>
#include <OpenGLES/EAGLDrawable.h>

NS_ASSUME_NONNULL_BEGIN

__attribute__((availability(ios, introduced = 2.0)))
@interface CALayer : NSObject
@property(getter=isOpaque) BOOL opaque;
@end

SPRIG_CHECK_ONLY_GLES_DEPRECATED
@interface CAEAGLLayer : CALayer <EAGLDrawable>
@end

__attribute__((availability(ios, introduced = 3.1)))
@interface CADisplayLink : NSObject
+ (CADisplayLink*)displayLinkWithTarget:(id)target selector:(SEL)sel;
- (void)addToRunLoop:(NSRunLoop*)runloop forMode:(NSRunLoopMode)mode;
- (void)invalidate;
@property(getter=isPaused, nonatomic) BOOL paused;
@property(nonatomic) NSInteger preferredFramesPerSecond __attribute__((availability(ios, introduced = 10.0, deprecated = 27.0)));
@end

NS_ASSUME_NONNULL_END
