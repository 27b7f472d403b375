// Drawables shown in an X11 window: on the X display, each drawable is a texture of the screen's
// pixel size with a framebuffer object, rendered to by the app's context as a pbuffer would be.
// Each present, and each time the window must be drawn again, the frame is drawn, scaled with
// linear filtering, into the window's own surface; a second context, sharing the app's
// textures, does that, so the app's GL state is never touched. The swap never waits for the
// monitor: it runs on the device's run loop, which the display link already paces.
//
// What the system shows besides the app is drawn in the same pass (SystemChrome): a neutral
// frame around the screen, the display's rounded corners cut out of it, and the system's bars
// blended over the frame.
#pragma once

#include <functional>

#include "display_surface.h"
#include "egl_context.h"
#include "system_bars.h"

namespace sim {

// What drawables shown in a window need from the window system.
struct WindowHost {
  void* nativeDisplay = nullptr;  // an X11 Display*
  // Makes the native window (an X11 Window) for the visual EGL chose; `width` and `height` are
  // set to its size in pixels.
  std::function<unsigned long(int visualId, int& width, int& height)> createWindow;
};

// Around and over the screen in the window.
struct SystemChrome {
  int width = 0, height = 0;  // the screen in force, in frame pixels
  int margin = 0;             // window pixels of frame on each side of the screen
  double cornerRadius = 0;    // frame pixels
  // Drawn over a frame of its size only: until the app presents at a new size, the old frame
  // is shown without them.
  SystemBarsOverlay bars;
};

class FramebufferDrawables final : public Drawables {
 public:
  // Makes the window through `host`. Throws std::runtime_error naming the EGL or GL step that
  // failed.
  explicit FramebufferDrawables(const WindowHost& host);
  ~FramebufferDrawables() override;

  Drawable create(int width, int height) override;
  void destroy(Drawable& d) override;
  void bind(const Drawable& d) override;
  void reach(const Drawable& d) override;
  void show(const Drawable* frame) override;
  void setWindowSize(int width, int height) override;

  // Takes effect at the next show().
  void setChrome(const SystemChrome& chrome);

 private:
  void makeAppContextCurrent();
  void prepareProgram();

  EglContext egl_;
  EGLContext windowContext_ = EGL_NO_CONTEXT;
  EGLSurface windowSurface_ = EGL_NO_SURFACE;
  int windowWidth_ = 0, windowHeight_ = 0;
  GLuint program_ = 0, quad_ = 0;
  GLint spreadUniform_ = -1, sizeUniform_ = -1, radiusUniform_ = -1, windowPixelUniform_ = -1;
  GLint inkUniform_ = -1, barsShownUniform_ = -1, blankUniform_ = -1;
  GLuint barsTexture_ = 0;
  int barsWidth_ = 0, barsHeight_ = 0;  // 0: no bars
  int screenWidth_ = 1, screenHeight_ = 1;
  int margin_ = 0;
  double cornerRadius_ = 0;
};

}  // namespace sim
