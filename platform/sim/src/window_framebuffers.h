// Drawables shown in an X11 window: on the X display, each drawable is a texture of the screen's
// pixel size with a framebuffer object, rendered to by the app's context as a pbuffer would be.
// Each present, and each time the window must be drawn again, the frame is drawn, scaled with
// linear filtering, into the window's own surface; a second context, sharing the app's
// textures, does that, so the app's GL state is never touched. The swap never waits for the
// monitor: it runs on the device's run loop, which the display link already paces.
#pragma once

#include <functional>

#include "display_surface.h"
#include "egl_context.h"

namespace sim {

// What drawables shown in a window need from the window system.
struct WindowHost {
  void* nativeDisplay = nullptr;  // an X11 Display*
  // Makes the native window (an X11 Window) for the visual EGL chose; `width` and `height` are
  // set to its size in pixels.
  std::function<unsigned long(int visualId, int& width, int& height)> createWindow;
};

class WindowFramebuffers final : public Drawables {
 public:
  // Makes the window through `host`. Throws std::runtime_error naming the EGL or GL step that
  // failed.
  explicit WindowFramebuffers(const WindowHost& host);
  ~WindowFramebuffers() override;

  Drawable create(int width, int height) override;
  void destroy(Drawable& d) override;
  void bind(const Drawable& d) override;
  void reach(const Drawable& d) override;
  void show(const Drawable* frame) override;
  void setWindowSize(int width, int height) override;

 private:
  void makeAppContextCurrent();
  void prepareProgram();

  EglContext egl_;
  EGLContext windowContext_ = EGL_NO_CONTEXT;
  EGLSurface windowSurface_ = EGL_NO_SURFACE;
  int windowWidth_ = 0, windowHeight_ = 0;
  GLuint program_ = 0, quad_ = 0;
  GLint spreadUniform_ = -1;
};

}  // namespace sim
