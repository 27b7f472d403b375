#include "gl_view.h"

#import <OpenGLES/EAGL.h>
#import <OpenGLES/EAGLDrawable.h>
#import <OpenGLES/ES2/gl.h>
#import <QuartzCore/QuartzCore.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr NSInteger kRefreshesPerSecond = 60;

// What the controller sees of the view during one display refresh.
class RefreshView final : public ios::GLView {
 public:
  RefreshView(EAGLContext* context, GLuint renderbuffer, GLint width, GLint height)
      : context_(context), renderbuffer_(renderbuffer), width_(width), height_(height) {}

  int drawableWidth() const override { return width_; }
  int drawableHeight() const override { return height_; }
  bool presentRenderbuffer() override {
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
    // UIKit refuses when the app may not draw.
    return [context_ presentRenderbuffer:GL_RENDERBUFFER];
  }

 private:
  EAGLContext* context_;
  GLuint renderbuffer_;
  GLint width_;
  GLint height_;
};

// A system that cannot give an ES 2 context or a complete framebuffer cannot show the app.
[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "uikit: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

}  // namespace

@implementation SPRGLView {
  EAGLContext* _context;
  CADisplayLink* _displayLink;
  GLuint _framebuffer;
  GLuint _colorRenderbuffer;
  GLint _drawableWidth;
  GLint _drawableHeight;
  // The bounds' size in points when the renderbuffer's storage was made.
  CGSize _storageSize;
  BOOL _needsFramebuffer;
}

+ (Class)layerClass {
  return [CAEAGLLayer class];
}

- (instancetype)initWithFrame:(CGRect)frame {
  self = [super initWithFrame:frame];
  if (self == nil) return nil;
  CAEAGLLayer* layer = (CAEAGLLayer*)self.layer;
  layer.opaque = YES;
  layer.drawableProperties = @{
    kEAGLDrawablePropertyRetainedBacking : @NO,
    kEAGLDrawablePropertyColorFormat : kEAGLColorFormatRGBA8,
  };
  // The drawable is the bounds times this: the screen's native pixels.
  self.contentScaleFactor = UIScreen.mainScreen.nativeScale;
  _context = [[EAGLContext alloc] initWithAPI:kEAGLRenderingAPIOpenGLES2];
  if (_context == nil) fail("no OpenGL ES 2 context");
  _needsFramebuffer = YES;
  _displayRefreshPaused = YES;
  return self;
}

- (void)didMoveToWindow {
  [super didMoveToWindow];
  if (self.window == nil) {
    // The link holds its target; invalidating it lets the view go.
    [_displayLink invalidate];
    _displayLink = nil;
    return;
  }
  if (_displayLink != nil) return;
  _displayLink = [CADisplayLink displayLinkWithTarget:self selector:@selector(displayRefresh:)];
  _displayLink.preferredFramesPerSecond = kRefreshesPerSecond;
  _displayLink.paused = _displayRefreshPaused;
  [_displayLink addToRunLoop:NSRunLoop.mainRunLoop forMode:NSRunLoopCommonModes];
}

- (void)setDisplayRefreshPaused:(BOOL)paused {
  const BOOL stops = paused && !_displayRefreshPaused;
  _displayRefreshPaused = paused;
  _displayLink.paused = paused;
  // Only a view that has drawn has GL work to finish.
  if (stops && _framebuffer != 0) {
    [EAGLContext setCurrentContext:_context];
    glFinish();
  }
}

- (void)layoutSubviews {
  [super layoutSubviews];
  const CGSize size = self.bounds.size;
  if (size.width != _storageSize.width || size.height != _storageSize.height) {
    _needsFramebuffer = YES;
  }
}

- (void)displayRefresh:(CADisplayLink*)displayLink {
  if (_controller == nullptr) return;
  [EAGLContext setCurrentContext:_context];
  if (_needsFramebuffer) [self makeFramebuffer];
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
  RefreshView view(_context, _colorRenderbuffer, _drawableWidth, _drawableHeight);
  _controller->displayRefresh(view);
}

// The renderbuffer's storage comes from the layer, at the layer's size in pixels then.
- (void)makeFramebuffer {
  if (_framebuffer == 0) glGenFramebuffers(1, &_framebuffer);
  if (_colorRenderbuffer == 0) glGenRenderbuffers(1, &_colorRenderbuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, _colorRenderbuffer);
  if (![_context renderbufferStorage:GL_RENDERBUFFER fromDrawable:(CAEAGLLayer*)self.layer]) {
    fail("the layer gave the renderbuffer no storage");
  }
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                            _colorRenderbuffer);
  glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &_drawableWidth);
  glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &_drawableHeight);
  _storageSize = self.bounds.size;
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    fail("the drawing view's framebuffer is incomplete");
  }
  _needsFramebuffer = NO;
}

@end
