#include "egl_context.h"

#include <EGL/eglext.h>
#include <malloc.h>

#include <cstdio>
#include <stdexcept>

namespace sim {
namespace {

EGLDisplay platformDisplay(EGLenum platform, void* native) {
  // EGL 1.5's entry point, else the extension's, both by name: the client library may be
  // older than the headers.
  using GetPlatformDisplay = EGLDisplay (*)(EGLenum, void*, const EGLAttrib*);
  using GetPlatformDisplayExt = EGLDisplay (*)(EGLenum, void*, const EGLint*);
  if (auto f = reinterpret_cast<GetPlatformDisplay>(eglGetProcAddress("eglGetPlatformDisplay"))) {
    EGLDisplay d = f(platform, native, nullptr);
    if (d != EGL_NO_DISPLAY) return d;
  }
  if (auto f =
          reinterpret_cast<GetPlatformDisplayExt>(eglGetProcAddress("eglGetPlatformDisplayEXT"))) {
    return f(platform, native, nullptr);
  }
  return EGL_NO_DISPLAY;
}

// Mesa's software rasteriser allocates each surface with malloc. glibc raises its mmap threshold
// to the size of every mapped block that is freed, so once a rotation has re-created the
// surfaces (12 MB each at 1170 x 2532), the next ones come from the heap, which seldom gives
// freed blocks back: every few rotations the app would keep a surface or two more. A threshold
// set once stays fixed, at 1 MiB, far below any surface. Kept for the soak run: without it the
// RSS grows 12 MB in 200 steps instead of 136 KiB (bench/README.md).
void keepSurfacesMapped() {
  static const bool once = mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
  (void)once;
}

EGLConfig chooseConfig(EGLDisplay display, EGLint surfaceType) {
  if (!eglInitialize(display, nullptr, nullptr)) failEgl("eglInitialize");
  if (!eglBindAPI(EGL_OPENGL_ES_API)) failEgl("eglBindAPI(OpenGL ES)");
  // The drawables have an alpha channel; the window is opaque, so it prefers a config without.
  const EGLint alpha = surfaceType == EGL_PBUFFER_BIT ? 8 : 0;
  const EGLint configAttribs[] = {
      EGL_SURFACE_TYPE, surfaceType, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
      EGL_RED_SIZE,     8,           EGL_GREEN_SIZE,      8,
      EGL_BLUE_SIZE,    8,           EGL_ALPHA_SIZE,      alpha,
      EGL_NONE};
  EGLConfig configs[64];
  EGLint count = 0;
  if (!eglChooseConfig(display, configAttribs, configs, 64, &count) || count < 1) {
    failEgl(surfaceType == EGL_PBUFFER_BIT ? "choosing an RGBA8 pbuffer config for OpenGL ES 2"
                                           : "choosing an RGB8 window config for OpenGL ES 2");
  }
  for (EGLint i = 0; i < count && alpha == 0; ++i) {
    EGLint bits = 0;
    if (eglGetConfigAttrib(display, configs[i], EGL_ALPHA_SIZE, &bits) && bits == 0) {
      return configs[i];
    }
  }
  return configs[0];
}

}  // namespace

void failEgl(const std::string& step) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
  throw std::runtime_error("EGL: " + step + " failed (error " + code + ")");
}

EglContext::EglContext(EGLenum platform, void* native, const char* displayName,
                       EGLint surfaceType) {
  keepSurfacesMapped();
  display_ = platformDisplay(platform, native);
  if (display_ == EGL_NO_DISPLAY) failEgl(std::string("opening ") + displayName);
  config_ = chooseConfig(display_, surfaceType);
  context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, kContextAttribs);
  if (context_ == EGL_NO_CONTEXT) failEgl("creating an OpenGL ES 2 context");
}

EglContext::~EglContext() {
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display_, context_);
  eglTerminate(display_);
}

}  // namespace sim
