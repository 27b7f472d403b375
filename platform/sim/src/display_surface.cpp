#include "display_surface.h"

#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "gl_guard.h"

namespace sim {
namespace {

[[noreturn]] void fail(const char* step) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
  throw std::runtime_error(std::string("EGL: ") + step + " failed (error " + code + ")");
}

EGLDisplay surfacelessDisplay() {
  // EGL 1.5's entry point, else the extension's, both by name: the client library may be
  // older than the headers.
  using GetPlatformDisplay = EGLDisplay (*)(EGLenum, void*, const EGLAttrib*);
  using GetPlatformDisplayExt = EGLDisplay (*)(EGLenum, void*, const EGLint*);
  if (auto f = reinterpret_cast<GetPlatformDisplay>(eglGetProcAddress("eglGetPlatformDisplay"))) {
    EGLDisplay d = f(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d != EGL_NO_DISPLAY) return d;
  }
  if (auto f =
          reinterpret_cast<GetPlatformDisplayExt>(eglGetProcAddress("eglGetPlatformDisplayEXT"))) {
    return f(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  }
  return EGL_NO_DISPLAY;
}

}  // namespace

DisplaySurface::DisplaySurface(int width, int height) {
  display_ = surfacelessDisplay();
  if (display_ == EGL_NO_DISPLAY) fail("opening the surfaceless display");
  if (!eglInitialize(display_, nullptr, nullptr)) fail("eglInitialize");
  if (!eglBindAPI(EGL_OPENGL_ES_API)) fail("eglBindAPI(OpenGL ES)");
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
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
  EGLint count = 0;
  if (!eglChooseConfig(display_, configAttribs, &config_, 1, &count) || count < 1) {
    fail("choosing an RGBA8 pbuffer config for OpenGL ES 2");
  }
  const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, contextAttribs);
  if (context_ == EGL_NO_CONTEXT) fail("creating an OpenGL ES 2 context");
  back_ = create(width, height);
  makeCurrent();
}

DisplaySurface::~DisplaySurface() {
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  destroy(back_);
  destroy(front_);
  eglDestroyContext(display_, context_);
  eglTerminate(display_);
}

DisplaySurface::Drawable DisplaySurface::create(int width, int height) {
  const EGLint attribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  Drawable d;
  d.surface = eglCreatePbufferSurface(display_, config_, attribs);
  if (d.surface == EGL_NO_SURFACE) fail("creating the pbuffer");
  d.width = width;
  d.height = height;
  return d;
}

void DisplaySurface::destroy(Drawable& d) {
  if (d.surface != EGL_NO_SURFACE) eglDestroySurface(display_, d.surface);
  d = Drawable{};
}

void DisplaySurface::bind(const Drawable& d) {
  if (!eglMakeCurrent(display_, d.surface, d.surface, context_)) fail("eglMakeCurrent");
}

void DisplaySurface::makeCurrent() {
  // Once per refresh: skip the EGL round trip when nothing else took the thread's context.
  if (eglGetCurrentContext() == context_ && eglGetCurrentSurface(EGL_DRAW) == back_.surface) {
    return;
  }
  bind(back_);
}

void DisplaySurface::resize(int width, int height) {
  if (width == back_.width && height == back_.height) return;
  Drawable next = create(width, height);
  bind(next);
  destroy(back_);
  back_ = next;
}

void DisplaySurface::present() {
  gl::realFinish();
  std::swap(front_, back_);
  presented_ = true;
  if (back_.surface == EGL_NO_SURFACE || back_.width != front_.width ||
      back_.height != front_.height) {
    // The first present, or the first after a resize: the old front is of the old size.
    destroy(back_);
    back_ = create(front_.width, front_.height);
  }
  bind(back_);
}

Pixels DisplaySurface::readFront() {
  Pixels p;
  if (!presented_) return p;
  p.width = front_.width;
  p.height = front_.height;
  const std::size_t row = static_cast<std::size_t>(p.width) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(p.height));

  bind(front_);
  // The app may have left its own framebuffer bound and packing changed.
  GLint framebuffer = 0, alignment = 4;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  gl::realReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  bind(back_);

  p.rgba.resize(bottomUp.size());
  for (int y = 0; y < p.height; ++y) {
    std::memcpy(p.rgba.data() + row * static_cast<std::size_t>(y),
                bottomUp.data() + row * static_cast<std::size_t>(p.height - 1 - y), row);
  }
  return p;
}

}  // namespace sim
