#include "gl_guard.h"

#include <EGL/egl.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "device_exit.h"

namespace sim::gl {
namespace {

std::atomic<bool> inBackground{false};

[[noreturn]] void endApp(const char* function) {
  killProcess(std::string("the app submitted GL work (") + function +
              ") while in the background; iOS ends apps that do this");
}

}  // namespace

void check(const char* function) {
  if (inBackground.load(std::memory_order_relaxed)) endApp(function);
}

void* realFunction(const char* name) {
  void* f = dlsym(RTLD_NEXT, name);
  if (f == nullptr) f = reinterpret_cast<void*>(eglGetProcAddress(name));
  if (f == nullptr) {
    endProcess(1, std::string("the GL library has no ") + name);
  }
  return f;
}

void setBackground(bool background) { inBackground.store(background); }

void realFinish() {
  static const auto f = reinterpret_cast<void(GL_APIENTRY*)()>(realFunction("glFinish"));
  f();
}

void realReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                    void* pixels) {
  static const auto f =
      reinterpret_cast<void(GL_APIENTRY*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>(
          realFunction("glReadPixels"));
  f(x, y, width, height, format, type, pixels);
}

void realClear(GLbitfield mask) {
  static const auto f = reinterpret_cast<void(GL_APIENTRY*)(GLbitfield)>(realFunction("glClear"));
  f(mask);
}

void realDrawArrays(GLenum mode, GLint first, GLsizei count) {
  static const auto f =
      reinterpret_cast<void(GL_APIENTRY*)(GLenum, GLint, GLsizei)>(realFunction("glDrawArrays"));
  f(mode, first, count);
}

void realTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                    GLint border, GLenum format, GLenum type, const void* pixels) {
  static const auto f =
      reinterpret_cast<void(GL_APIENTRY*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum,
                                          GLenum, const void*)>(realFunction("glTexImage2D"));
  f(target, level, internalformat, width, height, border, format, type, pixels);
}

void linkGuard() {}

}  // namespace sim::gl

// Each forwarder resolves the real function once; the check runs on every call.
#define SIM_GL_GUARD(ret, name, params, args)                                     \
  extern "C" GL_APICALL ret GL_APIENTRY name params {                             \
    sim::gl::check(#name);                                                        \
    static const auto real =                                                      \
        reinterpret_cast<ret(GL_APIENTRY*) params>(sim::gl::realFunction(#name)); \
    return real args;                                                             \
  }

SIM_GL_GUARD(void, glClear, (GLbitfield mask), (mask))
SIM_GL_GUARD(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
SIM_GL_GUARD(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),
             (mode, count, type, indices))
SIM_GL_GUARD(void, glTexImage2D,
             (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
              GLint border, GLenum format, GLenum type, const void* pixels),
             (target, level, internalformat, width, height, border, format, type, pixels))
SIM_GL_GUARD(void, glTexSubImage2D,
             (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
              GLsizei height, GLenum format, GLenum type, const void* pixels),
             (target, level, xoffset, yoffset, width, height, format, type, pixels))
SIM_GL_GUARD(void, glCompressedTexImage2D,
             (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
              GLint border, GLsizei imageSize, const void* data),
             (target, level, internalformat, width, height, border, imageSize, data))
SIM_GL_GUARD(void, glCopyTexImage2D,
             (GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width,
              GLsizei height, GLint border),
             (target, level, internalformat, x, y, width, height, border))
SIM_GL_GUARD(void, glCopyTexSubImage2D,
             (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y,
              GLsizei width, GLsizei height),
             (target, level, xoffset, yoffset, x, y, width, height))
SIM_GL_GUARD(void, glReadPixels,
             (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
              void* pixels),
             (x, y, width, height, format, type, pixels))
SIM_GL_GUARD(void, glFlush, (), ())
SIM_GL_GUARD(void, glFinish, (), ())
