// What both kinds of drawables are made with: an EGL display of one platform, initialised for
// OpenGL ES, an RGB8 config for the kind of surface asked for (with alpha for pbuffers; for a
// window one without, which it is opaque), and the app's OpenGL ES 2 context. Failures throw
// std::runtime_error naming the EGL step, with EGL's error code.
//
// Owned by a drawables strategy, on the main thread; destroying it releases the thread's
// current context, destroys the app's context and terminates the display.
#pragma once

#include <EGL/egl.h>

#include <string>

namespace sim {

class EglContext {
 public:
  static constexpr EGLint kContextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};

  // `platform` and `native` as eglGetPlatformDisplay takes them; `displayName` says which
  // display it is in the message should it not open. `surfaceType`: EGL_PBUFFER_BIT or
  // EGL_WINDOW_BIT.
  EglContext(EGLenum platform, void* native, const char* displayName, EGLint surfaceType);
  ~EglContext();
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

  EGLDisplay display() const { return display_; }
  EGLConfig config() const { return config_; }
  EGLContext context() const { return context_; }

 private:
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLConfig config_ = nullptr;
  EGLContext context_ = EGL_NO_CONTEXT;
};

// Throws the std::runtime_error for the EGL step `step` that just failed.
[[noreturn]] void failEgl(const std::string& step);

}  // namespace sim
