/*
 * Sets up an OpenGL ES 2 context on Mesa's surfaceless EGL platform, drawing into a pbuffer, so GL
 * code can run in a test. The constructor runs the EGL steps in a fixed order: display,
 * initialize, config, pbuffer, API, context, make current. Each step goes through require, and the
 * catch block tears down whatever was made before the failure. The destructor shares release with
 * that failure path. pixel and fill act on whichever context is current on the calling thread.
 */
#include "offscreen_gl.h"

#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <stdexcept>
#include <string>

namespace sprig::test {
namespace {

// A failed step becomes a runtime_error that names it, e.g. "offscreen GL context: eglInitialize
// failed".
void require(bool ok, const char* step) {
  if (!ok) throw std::runtime_error(std::string("offscreen GL context: ") + step + " failed");
}

}  // namespace

OffscreenGl::OffscreenGl(int width, int height) : height_(height) {
  try {
    // eglGetPlatformDisplayEXT is an extension entry point fetched at run time; null means the EGL
    // library does not offer it.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    require(getPlatformDisplay != nullptr, "eglGetProcAddress(eglGetPlatformDisplayEXT)");
    display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    require(display_ != EGL_NO_DISPLAY, "eglGetPlatformDisplayEXT");
    require(eglInitialize(display_, nullptr, nullptr), "eglInitialize");
    const EGLint configAttrs[] = {EGL_SURFACE_TYPE,
                                  EGL_PBUFFER_BIT,
                                  EGL_RENDERABLE_TYPE,
                                  EGL_OPENGL_ES2_BIT,
                                  EGL_RED_SIZE,
                                  8,
                                  EGL_GREEN_SIZE,
                                  8,
                                  EGL_BLUE_SIZE,
                                  8,
                                  EGL_ALPHA_SIZE,
                                  8,
                                  EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    // Only one config is asked for; a count of 0 means none matches the RGBA8 pbuffer and ES2
    // attributes.
    require(eglChooseConfig(display_, configAttrs, &config, 1, &count) && count == 1,
            "eglChooseConfig");
    const EGLint surfaceAttrs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config, surfaceAttrs);
    require(surface_ != EGL_NO_SURFACE, "eglCreatePbufferSurface");
    require(eglBindAPI(EGL_OPENGL_ES_API), "eglBindAPI");
    const EGLint contextAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttrs);
    require(context_ != EGL_NO_CONTEXT, "eglCreateContext");
    require(eglMakeCurrent(display_, surface_, surface_, context_), "eglMakeCurrent");
  } catch (...) {
    // A throwing constructor never runs the destructor, so partial setup is undone here; handles
    // not yet made still hold their NO_ values and are skipped.
    release();
    throw;
  }
}

OffscreenGl::~OffscreenGl() { release(); }

void OffscreenGl::release() {
  // Resetting display_ at the end makes a second call a no-op.
  if (display_ == EGL_NO_DISPLAY) return;
  // Unbinds first so the context and surface are not current while they are destroyed.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
  if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
  eglTerminate(display_);
  display_ = EGL_NO_DISPLAY;
}

std::array<int, 4> OffscreenGl::pixel(int x, int y) const {
  std::array<unsigned char, 4> p{};
  // GL counts rows from the bottom, so y is flipped: with a height of 48, y=0 reads row 47.
  glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
  return {p[0], p[1], p[2], p[3]};
}

// Components are scaled from 0..255 to GL's 0..1 range, and alpha is fixed at 1.
void OffscreenGl::fill(int r, int g, int b) const {
  glClearColor(static_cast<float>(r) / 255, static_cast<float>(g) / 255,
               static_cast<float>(b) / 255, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace sprig::test
