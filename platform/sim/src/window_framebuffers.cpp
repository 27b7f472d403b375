#include "window_framebuffers.h"

#include <EGL/eglext.h>

#include <stdexcept>
#include <string>

#include "gl_guard.h"

namespace sim {
namespace {

// Scales the frame into the window. Shrunk, each window pixel averages four bilinear taps a
// quarter of its footprint apart, so text keeps its strokes instead of losing every other one.
constexpr char kVertexShader[] = R"(
attribute vec2 position;
varying vec2 uv;
void main() {
  uv = position * 0.5 + 0.5;
  gl_Position = vec4(position, 0.0, 1.0);
}
)";

constexpr char kFragmentShader[] = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D frame;
uniform vec2 spread;
varying vec2 uv;
void main() {
  vec3 sum = texture2D(frame, uv + vec2(-spread.x, -spread.y)).rgb +
             texture2D(frame, uv + vec2(spread.x, -spread.y)).rgb +
             texture2D(frame, uv + vec2(-spread.x, spread.y)).rgb +
             texture2D(frame, uv + vec2(spread.x, spread.y)).rgb;
  gl_FragColor = vec4(sum * 0.25, 1.0);
}
)";

GLuint compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("GL: the window's shader does not compile: ") + log);
  }
  return shader;
}

}  // namespace

WindowFramebuffers::WindowFramebuffers(const WindowHost& host)
    : egl_(EGL_PLATFORM_X11_KHR, host.nativeDisplay, "the X11 display", EGL_WINDOW_BIT) {
  const EGLDisplay display = egl_.display();
  windowContext_ =
      eglCreateContext(display, egl_.config(), egl_.context(), EglContext::kContextAttribs);
  if (windowContext_ == EGL_NO_CONTEXT) failEgl("creating the window's OpenGL ES 2 context");
  EGLint visual = 0;
  if (!eglGetConfigAttrib(display, egl_.config(), EGL_NATIVE_VISUAL_ID, &visual)) {
    failEgl("asking for the window config's visual");
  }
  const unsigned long window = host.createWindow(visual, windowWidth_, windowHeight_);
  windowSurface_ = eglCreateWindowSurface(display, egl_.config(),
                                          static_cast<EGLNativeWindowType>(window), nullptr);
  if (windowSurface_ == EGL_NO_SURFACE) failEgl("creating the window surface");
  if (!eglMakeCurrent(display, windowSurface_, windowSurface_, windowContext_)) {
    failEgl("eglMakeCurrent");
  }
  eglSwapInterval(display, 0);
  prepareProgram();
}

void WindowFramebuffers::prepareProgram() {
  program_ = glCreateProgram();
  GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
  GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glBindAttribLocation(program_, 0, "position");
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) throw std::runtime_error("GL: the window's program does not link");
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "frame"), 0);
  spreadUniform_ = glGetUniformLocation(program_, "spread");
  const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glGenBuffers(1, &quad_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glEnableVertexAttribArray(0);
}

WindowFramebuffers::~WindowFramebuffers() {
  eglMakeCurrent(egl_.display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (windowSurface_ != EGL_NO_SURFACE) eglDestroySurface(egl_.display(), windowSurface_);
  if (windowContext_ != EGL_NO_CONTEXT) eglDestroyContext(egl_.display(), windowContext_);
}

void WindowFramebuffers::makeAppContextCurrent() {
  if (eglGetCurrentContext() == egl_.context()) return;
  if (!eglMakeCurrent(egl_.display(), windowSurface_, windowSurface_, egl_.context())) {
    failEgl("eglMakeCurrent");
  }
}

Drawable WindowFramebuffers::create(int width, int height) {
  Drawable d;
  d.width = width;
  d.height = height;
  makeAppContextCurrent();
  GLint texture = 0, framebuffer = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  glGenTextures(1, &d.texture);
  glBindTexture(GL_TEXTURE_2D, d.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Not through the app's guarded entry point: a rotation may end while the app is away.
  gl::realTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
  glGenFramebuffers(1, &d.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, d.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, d.texture, 0);
  const GLenum complete = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  if (complete != GL_FRAMEBUFFER_COMPLETE) {
    throw std::runtime_error("GL: a " + std::to_string(width) + " x " + std::to_string(height) +
                             " RGBA8 framebuffer is incomplete");
  }
  return d;
}

void WindowFramebuffers::destroy(Drawable& d) {
  // The framebuffers are the app context's: deleted while it is current.
  if (d.framebuffer != 0 || d.texture != 0) makeAppContextCurrent();
  if (d.framebuffer != 0) glDeleteFramebuffers(1, &d.framebuffer);
  if (d.texture != 0) glDeleteTextures(1, &d.texture);
  d = Drawable{};
}

void WindowFramebuffers::bind(const Drawable& d) {
  makeAppContextCurrent();
  glBindFramebuffer(GL_FRAMEBUFFER, d.framebuffer);
}

void WindowFramebuffers::reach(const Drawable&) { makeAppContextCurrent(); }

void WindowFramebuffers::setWindowSize(int width, int height) {
  windowWidth_ = width;
  windowHeight_ = height;
}

void WindowFramebuffers::show(const Drawable* frame) {
  if (!eglMakeCurrent(egl_.display(), windowSurface_, windowSurface_, windowContext_)) {
    failEgl("eglMakeCurrent");
  }
  glViewport(0, 0, windowWidth_, windowHeight_);
  if (frame == nullptr) {
    glClearColor(0, 0, 0, 1);
    gl::realClear(GL_COLOR_BUFFER_BIT);
  } else {
    glBindTexture(GL_TEXTURE_2D, frame->texture);
    // A quarter of a window pixel, in texture coordinates, when the frame is shrunk.
    const auto spread = [](int size, int window) {
      return window < size && window > 0 ? 0.25f / static_cast<float>(window) : 0.0f;
    };
    glUniform2f(spreadUniform_, spread(frame->width, windowWidth_),
                spread(frame->height, windowHeight_));
    gl::realDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  if (!eglSwapBuffers(egl_.display(), windowSurface_)) failEgl("eglSwapBuffers");
  makeAppContextCurrent();
}

}  // namespace sim
