// The check of platform/uikit/src/gl_view.mm with the UIView methods SPRGLView must override,
// and the display link's action, declared again in a class extension: clang then wants each of
// them defined in SPRGLView's own @implementation, so one whose name is misspelt there is
// reported as missing. (Declared in a protocol instead, a method UIView declares would count as
// implemented by the superclass, and a misspelt override would pass.)
#include "gl_view.h"

@class CADisplayLink;

@interface SPRGLView ()
+ (Class)layerClass;
- (instancetype)initWithFrame:(CGRect)frame;
- (void)didMoveToWindow;
- (void)layoutSubviews;
- (void)displayRefresh:(CADisplayLink*)displayLink;
@end

#include "gl_view.mm"
