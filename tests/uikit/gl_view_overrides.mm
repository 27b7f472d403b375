// The check of platform/uikit/src/gl_view.mm with the UIView methods SPRGLView must override,
// and the display link's action, required: one whose name is misspelt there is reported as
// missing.
#include "gl_view.h"

@class CADisplayLink;

@protocol SPRGLViewOverrides
+ (Class)layerClass;
- (instancetype)initWithFrame:(CGRect)frame;
- (void)didMoveToWindow;
- (void)layoutSubviews;
- (void)displayRefresh:(CADisplayLink*)displayLink;
@end

@interface SPRGLView () <SPRGLViewOverrides>
@end

#include "gl_view.mm"
