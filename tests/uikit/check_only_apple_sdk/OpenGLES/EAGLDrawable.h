// Check-only stand-in, never built into anything (see ../README.md): the drawable protocol,
// its property keys and the context's drawable methods, from <OpenGLES/EAGLDrawable.h>.
#pragma once

#include <Foundation/Foundation.h>
#include <OpenGLES/EAGL.h>

NS_ASSUME_NONNULL_BEGIN

@protocol EAGLDrawable
@property(nullable, copy) NSDictionary<NSString*, id>* drawableProperties;
@end

FOUNDATION_EXPORT NSString* const kEAGLDrawablePropertyRetainedBacking;
FOUNDATION_EXPORT NSString* const kEAGLDrawablePropertyColorFormat;
FOUNDATION_EXPORT NSString* const kEAGLColorFormatRGBA8;

@interface EAGLContext (EAGLContextDrawableAdditions)
- (BOOL)renderbufferStorage:(NSUInteger)target fromDrawable:(nullable id<EAGLDrawable>)drawable;
- (BOOL)presentRenderbuffer:(NSUInteger)target;
@end

NS_ASSUME_NONNULL_END
