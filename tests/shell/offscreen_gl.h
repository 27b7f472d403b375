// An OpenGL ES 2 context made current on the calling thread, drawing into a pbuffer of its own
// (Mesa's surfaceless EGL platform, no display server): what the shell's drawing code needs to
// run in a test. Made and destroyed on the same thread; one at a time.
#pragma once

#include <EGL/egl.h>

#include <array>

namespace sprig::test {

class OffscreenGl {
 public:
  // Throws std::runtime_error naming the EGL step that failed.
  OffscreenGl(int width, int height);
  ~OffscreenGl();
  OffscreenGl(const OffscreenGl&) = delete;
  OffscreenGl& operator=(const OffscreenGl&) = delete;

  // RGBA of the surface at (x, y), y counted from the top.
  std::array<int, 4> pixel(int x, int y) const;
  // Fills the whole surface with one opaque colour.
  void fill(int r, int g, int b) const;

 private:
  void release();

  int height_;
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLSurface surface_ = EGL_NO_SURFACE;
  EGLContext context_ = EGL_NO_CONTEXT;
};

}  // namespace sprig::test
