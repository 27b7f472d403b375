#include "framebuffer_drawables.h"

#include <EGL/eglext.h>

#include <algorithm>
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
uniform sampler2D bars;     // the system's bars' coverage in alpha, top row first
uniform vec2 spread;
uniform vec2 size;          // of the frame, in its pixels
uniform float radius;       // of the display's corners, in frame pixels
uniform float windowPixel;  // frame pixels per window pixel
uniform vec3 ink;           // the bars' colour
uniform float barsShown;
uniform float blank;        // 1: a black screen instead of the frame
uniform vec3 bezel;
varying vec2 uv;
float coverage(vec2 at) {
  at.y = 1.0 - at.y;
  return (texture2D(bars, at + vec2(-spread.x, spread.y)).a +
          texture2D(bars, at + vec2(spread.x, spread.y)).a +
          texture2D(bars, at + vec2(-spread.x, -spread.y)).a +
          texture2D(bars, at + vec2(spread.x, -spread.y)).a) * 0.25;
}
void main() {
  vec3 sum = texture2D(frame, uv + vec2(-spread.x, -spread.y)).rgb +
             texture2D(frame, uv + vec2(spread.x, -spread.y)).rgb +
             texture2D(frame, uv + vec2(-spread.x, spread.y)).rgb +
             texture2D(frame, uv + vec2(spread.x, spread.y)).rgb;
  vec3 screen = mix(sum * 0.25, vec3(0.0), blank);
  screen = mix(screen, ink, coverage(uv) * barsShown);
  // Outside the display's rounded rectangle, anti-aliased over a window pixel, the bezel.
  vec2 q = abs(uv * size - 0.5 * size) - (0.5 * size - radius);
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
  gl_FragColor = vec4(mix(bezel, screen, clamp(0.5 - d / windowPixel, 0.0, 1.0)), 1.0);
}
)";

// The frame around the screen: a neutral grey that stands apart from a white screen, a black
// one and the dark appearance's near-black alike.
constexpr GLfloat kBezel[3] = {0.38f, 0.38f, 0.4f};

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

FramebufferDrawables::FramebufferDrawables(const WindowHost& host)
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

void FramebufferDrawables::prepareProgram() {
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
  glUniform1i(glGetUniformLocation(program_, "bars"), 1);
  glUniform3fv(glGetUniformLocation(program_, "bezel"), 1, kBezel);
  spreadUniform_ = glGetUniformLocation(program_, "spread");
  sizeUniform_ = glGetUniformLocation(program_, "size");
  radiusUniform_ = glGetUniformLocation(program_, "radius");
  windowPixelUniform_ = glGetUniformLocation(program_, "windowPixel");
  inkUniform_ = glGetUniformLocation(program_, "ink");
  barsShownUniform_ = glGetUniformLocation(program_, "barsShown");
  blankUniform_ = glGetUniformLocation(program_, "blank");
  glGenTextures(1, &barsTexture_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, barsTexture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glActiveTexture(GL_TEXTURE0);
  const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glGenBuffers(1, &quad_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glEnableVertexAttribArray(0);
}

FramebufferDrawables::~FramebufferDrawables() {
  if (barsTexture_ != 0 &&
      eglMakeCurrent(egl_.display(), windowSurface_, windowSurface_, windowContext_)) {
    glDeleteTextures(1, &barsTexture_);
  }
  eglMakeCurrent(egl_.display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (windowSurface_ != EGL_NO_SURFACE) eglDestroySurface(egl_.display(), windowSurface_);
  if (windowContext_ != EGL_NO_CONTEXT) eglDestroyContext(egl_.display(), windowContext_);
}

void FramebufferDrawables::makeAppContextCurrent() {
  if (eglGetCurrentContext() == egl_.context()) return;
  if (!eglMakeCurrent(egl_.display(), windowSurface_, windowSurface_, egl_.context())) {
    failEgl("eglMakeCurrent");
  }
}

Drawable FramebufferDrawables::create(int width, int height) {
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

void FramebufferDrawables::destroy(Drawable& d) {
  // The framebuffers are the app context's: deleted while it is current.
  if (d.framebuffer != 0 || d.texture != 0) makeAppContextCurrent();
  if (d.framebuffer != 0) glDeleteFramebuffers(1, &d.framebuffer);
  if (d.texture != 0) glDeleteTextures(1, &d.texture);
  d = Drawable{};
}

void FramebufferDrawables::bind(const Drawable& d) {
  makeAppContextCurrent();
  glBindFramebuffer(GL_FRAMEBUFFER, d.framebuffer);
}

void FramebufferDrawables::reach(const Drawable&) { makeAppContextCurrent(); }

void FramebufferDrawables::setWindowSize(int width, int height) {
  windowWidth_ = width;
  windowHeight_ = height;
}

void FramebufferDrawables::setChrome(const SystemChrome& chrome) {
  screenWidth_ = std::max(1, chrome.width);
  screenHeight_ = std::max(1, chrome.height);
  margin_ = chrome.margin;
  cornerRadius_ = chrome.cornerRadius;
  barsWidth_ = chrome.bars.width;
  barsHeight_ = chrome.bars.height;
  if (!eglMakeCurrent(egl_.display(), windowSurface_, windowSurface_, windowContext_)) {
    failEgl("eglMakeCurrent");
  }
  glUseProgram(program_);
  const GLfloat ink[3] = {chrome.bars.color.r / 255.0f, chrome.bars.color.g / 255.0f,
                          chrome.bars.color.b / 255.0f};
  glUniform3fv(inkUniform_, 1, ink);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, barsTexture_);
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Not through the app's guarded entry point: the appearance may switch while it is away.
  if (chrome.bars.empty()) {
    const GLubyte none = 0;
    gl::realTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, 1, 1, 0, GL_ALPHA, GL_UNSIGNED_BYTE, &none);
  } else {
    gl::realTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, barsWidth_, barsHeight_, 0, GL_ALPHA,
                       GL_UNSIGNED_BYTE, chrome.bars.alpha.data());
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  glActiveTexture(GL_TEXTURE0);
  makeAppContextCurrent();
}

void FramebufferDrawables::show(const Drawable* frame) {
  if (!eglMakeCurrent(egl_.display(), windowSurface_, windowSurface_, windowContext_)) {
    failEgl("eglMakeCurrent");
  }
  glViewport(0, 0, windowWidth_, windowHeight_);
  glClearColor(kBezel[0], kBezel[1], kBezel[2], 1);
  gl::realClear(GL_COLOR_BUFFER_BIT);
  // The screen inside the frame.
  const int width = windowWidth_ - 2 * margin_, height = windowHeight_ - 2 * margin_;
  if (width > 0 && height > 0) {
    glViewport(margin_, margin_, width, height);
    // The home screen is black, with the corners of the screen in force.
    const int frameWidth = frame ? frame->width : screenWidth_;
    const int frameHeight = frame ? frame->height : screenHeight_;
    if (frame != nullptr) glBindTexture(GL_TEXTURE_2D, frame->texture);
    // A quarter of a window pixel, in texture coordinates, when the frame is shrunk.
    const auto spread = [](int size, int window) {
      return window < size && window > 0 ? 0.25f / static_cast<float>(window) : 0.0f;
    };
    glUniform2f(spreadUniform_, spread(frameWidth, width), spread(frameHeight, height));
    glUniform2f(sizeUniform_, static_cast<float>(frameWidth), static_cast<float>(frameHeight));
    glUniform1f(radiusUniform_, static_cast<float>(cornerRadius_));
    glUniform1f(windowPixelUniform_, static_cast<float>(frameWidth) / static_cast<float>(width));
    glUniform1f(blankUniform_, frame == nullptr ? 1.0f : 0.0f);
    const bool bars = frame != nullptr && barsWidth_ != 0 && frame->width == barsWidth_ &&
                      frame->height == barsHeight_;
    glUniform1f(barsShownUniform_, bars ? 1.0f : 0.0f);
    gl::realDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  if (!eglSwapBuffers(egl_.display(), windowSurface_)) failEgl("eglSwapBuffers");
  makeAppContextCurrent();
}

}  // namespace sim
