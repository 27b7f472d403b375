// Check-only stand-in, never built into anything (see ../README.md): the EAGL context
// declarations platform/uikit uses, from <OpenGLES/EAGL.h>.
#pragma once

#include <Foundation/Foundation.h>
#include <OpenGLES/OpenGLESAvailability.h>

NS_ASSUME_NONNULL_BEGIN

typedef NS_ENUM(NSUInteger, EAGLRenderingAPI){
    kEAGLRenderingAPIOpenGLES2 = 2,
};

SPRIG_CHECK_ONLY_GLES_DEPRECATED
@interface EAGLContext : NSObject
- (nullable instancetype)initWithAPI:(EAGLRenderingAPI)api;
+ (BOOL)setCurrentContext:(nullable EAGLContext*)context;
@end

NS_ASSUME_NONNULL_END
