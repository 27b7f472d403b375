#include "pbuffer_drawables.h"

#include <EGL/eglext.h>

namespace sim {

PbufferDrawables::PbufferDrawables()
    : egl_(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, "the surfaceless display",
           EGL_PBUFFER_BIT) {}

Drawable PbufferDrawables::create(int width, int height) {
  Drawable d;
  d.width = width;
  d.height = height;
  const EGLint attribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  d.surface = eglCreatePbufferSurface(egl_.display(), egl_.config(), attribs);
  if (d.surface == EGL_NO_SURFACE) failEgl("creating the pbuffer");
  return d;
}

void PbufferDrawables::destroy(Drawable& d) {
  if (d.surface != EGL_NO_SURFACE) {
    eglDestroySurface(egl_.display(), d.surface);
    released_ = true;
  }
  d = Drawable{};
}

void PbufferDrawables::bind(const Drawable& d) {
  // Once per refresh: skip the EGL round trip when nothing else took the thread's context.
  if (!released_ && eglGetCurrentContext() == egl_.context() &&
      eglGetCurrentSurface(EGL_DRAW) == d.surface) {
    return;
  }
  // Mesa frees a destroyed pbuffer's memory only when the context changes drawables: once
  // without any first, in case `d` is already the current one.
  if (released_) {
    eglMakeCurrent(egl_.display(), EGL_NO_SURFACE, EGL_NO_SURFACE, egl_.context());
    released_ = false;
  }
  if (!eglMakeCurrent(egl_.display(), d.surface, d.surface, egl_.context())) {
    failEgl("eglMakeCurrent");
  }
}

}  // namespace sim
