#include "display_surface.h"

#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <malloc.h>

#include <algorithm>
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

void DisplaySurface::chooseConfig(EGLint surfaceType) {
  if (!eglInitialize(display_, nullptr, nullptr)) fail("eglInitialize");
  if (!eglBindAPI(EGL_OPENGL_ES_API)) fail("eglBindAPI(OpenGL ES)");
  // The drawables have an alpha channel; the window is opaque, so it prefers a config without.
  const EGLint alpha = surfaceType == EGL_PBUFFER_BIT ? 8 : 0;
  const EGLint configAttribs[] = {
      EGL_SURFACE_TYPE, surfaceType, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
      EGL_RED_SIZE,     8,           EGL_GREEN_SIZE,      8,
      EGL_BLUE_SIZE,    8,           EGL_ALPHA_SIZE,      alpha,
      EGL_NONE};
  EGLConfig configs[64];
  EGLint count = 0;
  if (!eglChooseConfig(display_, configAttribs, configs, 64, &count) || count < 1) {
    fail(surfaceType == EGL_PBUFFER_BIT ? "choosing an RGBA8 pbuffer config for OpenGL ES 2"
                                        : "choosing an RGB8 window config for OpenGL ES 2");
  }
  config_ = configs[0];
  for (EGLint i = 0; i < count && alpha == 0; ++i) {
    EGLint bits = 0;
    if (eglGetConfigAttrib(display_, configs[i], EGL_ALPHA_SIZE, &bits) && bits == 0) {
      config_ = configs[i];
      break;
    }
  }
}

namespace {

// Mesa's software rasteriser allocates each surface with malloc. glibc raises its mmap threshold
// to the size of every mapped block that is freed, so once a rotation has re-created the
// surfaces (12 MB each at 1170 x 2532), the next ones come from the heap, which seldom gives
// freed blocks back: every few rotations the app would keep a surface or two more. A threshold
// set once stays fixed.
void keepSurfacesMapped() {
  static const bool once = mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  (void)once;
}

}  // namespace

DisplaySurface::DisplaySurface(int width, int height) {
  keepSurfacesMapped();
  display_ = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY);
  if (display_ == EGL_NO_DISPLAY) fail("opening the surfaceless display");
  chooseConfig(EGL_PBUFFER_BIT);
  const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, contextAttribs);
  if (context_ == EGL_NO_CONTEXT) fail("creating an OpenGL ES 2 context");
  current_ = create(width, height);
  makeCurrent();
}

DisplaySurface::DisplaySurface(int width, int height, const WindowHost& host) : inWindow_(true) {
  keepSurfacesMapped();
  display_ = platformDisplay(EGL_PLATFORM_X11_KHR, host.nativeDisplay);
  if (display_ == EGL_NO_DISPLAY) fail("opening the X11 display");
  chooseConfig(EGL_WINDOW_BIT);
  const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, contextAttribs);
  if (context_ == EGL_NO_CONTEXT) fail("creating an OpenGL ES 2 context");
  windowContext_ = eglCreateContext(display_, config_, context_, contextAttribs);
  if (windowContext_ == EGL_NO_CONTEXT) fail("creating the window's OpenGL ES 2 context");
  EGLint visual = 0;
  if (!eglGetConfigAttrib(display_, config_, EGL_NATIVE_VISUAL_ID, &visual)) {
    fail("asking for the window config's visual");
  }
  const unsigned long window = host.createWindow(visual, windowWidth_, windowHeight_);
  windowSurface_ =
      eglCreateWindowSurface(display_, config_, static_cast<EGLNativeWindowType>(window), nullptr);
  if (windowSurface_ == EGL_NO_SURFACE) fail("creating the window surface");
  if (!eglMakeCurrent(display_, windowSurface_, windowSurface_, windowContext_)) {
    fail("eglMakeCurrent");
  }
  // A swap must never wait for the monitor: it runs on the device's run loop, which the display
  // link already paces.
  eglSwapInterval(display_, 0);
  prepareWindowProgram();
  current_ = create(width, height);
  makeCurrent();
}

void DisplaySurface::prepareWindowProgram() {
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

DisplaySurface::~DisplaySurface() {
  // The framebuffers are the app context's: deleted while it is current.
  if (inWindow_) makeAppContextCurrent();
  destroy(current_);
  destroy(old_);
  destroy(prepared_);
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (windowSurface_ != EGL_NO_SURFACE) eglDestroySurface(display_, windowSurface_);
  if (windowContext_ != EGL_NO_CONTEXT) eglDestroyContext(display_, windowContext_);
  eglDestroyContext(display_, context_);
  eglTerminate(display_);
}

DisplaySurface::Drawable DisplaySurface::create(int width, int height) {
  Drawable d;
  d.width = width;
  d.height = height;
  if (!inWindow_) {
    const EGLint attribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    d.surface = eglCreatePbufferSurface(display_, config_, attribs);
    if (d.surface == EGL_NO_SURFACE) fail("creating the pbuffer");
    return d;
  }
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

void DisplaySurface::destroy(Drawable& d) {
  if (d.surface != EGL_NO_SURFACE) {
    eglDestroySurface(display_, d.surface);
    released_ = true;
  }
  if (d.framebuffer != 0) glDeleteFramebuffers(1, &d.framebuffer);
  if (d.texture != 0) glDeleteTextures(1, &d.texture);
  d = Drawable{};
}

void DisplaySurface::makeAppContextCurrent() {
  if (eglGetCurrentContext() == context_) return;
  if (!eglMakeCurrent(display_, windowSurface_, windowSurface_, context_)) fail("eglMakeCurrent");
}

void DisplaySurface::bind(const Drawable& d) {
  if (inWindow_) {
    makeAppContextCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, d.framebuffer);
    return;
  }
  // Mesa frees a destroyed pbuffer's memory only when the context changes drawables: once
  // without any first, in case `d` is already the current one.
  if (released_) {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
    released_ = false;
  }
  if (!eglMakeCurrent(display_, d.surface, d.surface, context_)) fail("eglMakeCurrent");
}

void DisplaySurface::makeCurrent() {
  // In a window the app draws into whatever framebuffer is bound, so each refresh binds it.
  if (inWindow_) return bind(current_);
  // Once per refresh: skip the EGL round trip when nothing else took the thread's context.
  if (!released_ && eglGetCurrentContext() == context_ &&
      eglGetCurrentSurface(EGL_DRAW) == current_.surface) {
    return;
  }
  bind(current_);
}

void DisplaySurface::prepare(int width, int height) {
  if (prepared_.width == width && prepared_.height == height) return;
  if (current_.width == width && current_.height == height) {
    destroy(prepared_);
    return;
  }
  destroy(prepared_);
  prepared_ = create(width, height);
  // The app's context and state, saved around one clear. Only the device's own entry points:
  // a rotation may start while the app is away.
  if (inWindow_) {
    makeAppContextCurrent();
  } else {
    makeCurrent();
  }
  GLint framebuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  GLfloat clearColor[4] = {};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
  GLboolean mask[4] = {};
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  bind(prepared_);
  glBindFramebuffer(GL_FRAMEBUFFER, prepared_.framebuffer);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  gl::realClear(GL_COLOR_BUFFER_BIT);
  gl::realFinish();
  glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
  glColorMask(mask[0], mask[1], mask[2], mask[3]);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  bind(current_);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
}

void DisplaySurface::resize(int width, int height) {
  if (width == current_.width && height == current_.height) return;
  Drawable next;
  if (prepared_.width == width && prepared_.height == height) {
    std::swap(next, prepared_);
  } else {
    next = create(width, height);
  }
  // The last presented frame stays on screen until the app presents one at the new size.
  if (presented_ && old_.width == 0) {
    old_ = current_;
  } else {
    destroy(current_);
  }
  current_ = next;
  bind(current_);
}

void DisplaySurface::present() {
  gl::realFinish();
  presented_ = true;
  destroy(old_);
  if (inWindow_) showInWindow(false);
  bind(current_);
}

void DisplaySurface::setWindowSize(int width, int height) {
  windowWidth_ = width;
  windowHeight_ = height;
}

void DisplaySurface::showInWindow(bool black) {
  if (!inWindow_) return;
  if (!eglMakeCurrent(display_, windowSurface_, windowSurface_, windowContext_)) {
    fail("eglMakeCurrent");
  }
  glViewport(0, 0, windowWidth_, windowHeight_);
  if (black || !presented_) {
    glClearColor(0, 0, 0, 1);
    gl::realClear(GL_COLOR_BUFFER_BIT);
  } else {
    glBindTexture(GL_TEXTURE_2D, front().texture);
    // A quarter of a window pixel, in texture coordinates, when the frame is shrunk.
    const auto spread = [](int frame, int window) {
      return window < frame && window > 0 ? 0.25f / static_cast<float>(window) : 0.0f;
    };
    glUniform2f(spreadUniform_, spread(front().width, windowWidth_),
                spread(front().height, windowHeight_));
    gl::realDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  if (!eglSwapBuffers(display_, windowSurface_)) fail("eglSwapBuffers");
  makeAppContextCurrent();
}

Pixels DisplaySurface::readFront() {
  Pixels p;
  if (!presented_) return p;
  const Drawable& shown = front();
  p.width = shown.width;
  p.height = shown.height;
  const std::size_t row = static_cast<std::size_t>(p.width) * 4;
  p.rgba.resize(row * static_cast<std::size_t>(p.height));

  if (inWindow_) {
    makeAppContextCurrent();
  } else {
    bind(shown);
  }
  // The app may have left its own framebuffer bound and packing changed.
  GLint framebuffer = 0, alignment = 4;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glBindFramebuffer(GL_FRAMEBUFFER, shown.framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  gl::realReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  if (!inWindow_) bind(current_);

  // GL's rows count from the bottom: turned over in place, so the frame is in memory once.
  for (int y = 0; y < p.height / 2; ++y) {
    std::uint8_t* upper = p.rgba.data() + row * static_cast<std::size_t>(y);
    std::swap_ranges(upper, upper + row,
                     p.rgba.data() + row * static_cast<std::size_t>(p.height - 1 - y));
  }
  return p;
}

}  // namespace sim
