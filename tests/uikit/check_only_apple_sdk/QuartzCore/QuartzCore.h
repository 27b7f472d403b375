// Check-only stand-in, never built into anything (see ../README.md): the layer and display-link
// declarations platform/uikit uses, from QuartzCore's CALayer.h, CAEAGLLayer.h and
// CADisplayLink.h.
#pragma once

#include <Foundation/Foundation.h>
#include <OpenGLES/EAGLDrawable.h>

NS_ASSUME_NONNULL_BEGIN

@interface CALayer : NSObject
@property(getter=isOpaque) BOOL opaque;
@end

@interface CAEAGLLayer : CALayer <EAGLDrawable>
@end

@interface CADisplayLink : NSObject
+ (CADisplayLink*)displayLinkWithTarget:(id)target selector:(SEL)sel;
- (void)addToRunLoop:(NSRunLoop*)runloop forMode:(NSRunLoopMode)mode;
- (void)invalidate;
@property(getter=isPaused, nonatomic) BOOL paused;
@property(nonatomic) NSInteger preferredFramesPerSecond;
@end

NS_ASSUME_NONNULL_END
