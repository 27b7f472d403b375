// Check-only stand-in, never built into anything (see ../README.md): the drawable protocol,
// its property keys and the context's drawable methods, from <OpenGLES/EAGLDrawable.h>.
#pragma once

#include <Foundation/Foundation.h>
#include <OpenGLES/EAGL.h>

NS_ASSUME_NONNULL_BEGIN

SPRIG_CHECK_ONLY_GLES_DEPRECATED
@protocol EAGLDrawable
@property(nullable, copy) NSDictionary<NSString*, id>* drawableProperties;
@end

FOUNDATION_EXPORT NSString* const kEAGLDrawablePropertyRetainedBacking SPRIG_CHECK_ONLY_GLES_DEPRECATED;
FOUNDATION_EXPORT NSString* const kEAGLDrawablePropertyColorFormat SPRIG_CHECK_ONLY_GLES_DEPRECATED;
FOUNDATION_EXPORT NSString* const kEAGLColorFormatRGBA8 SPRIG_CHECK_ONLY_GLES_DEPRECATED;

@interface EAGLContext (EAGLContextDrawableAdditions)
- (BOOL)renderbufferStorage:(NSUInteger)target fromDrawable:(nullable id<EAGLDrawable>)drawable SPRIG_CHECK_ONLY_GLES_DEPRECATED;
- (BOOL)presentRenderbuffer:(NSUInteger)target SPRIG_CHECK_ONLY_GLES_DEPRECATED;
@end

NS_ASSUME_NONNULL_END
