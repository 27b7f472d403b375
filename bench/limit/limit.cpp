// The least a program can do to put the greeting screen on a GLES2 surface with the product's
// stack: surfaceless EGL, a GLES2 context, a 1170 x 2532 pbuffer, one textured-quad program,
// one 263 x 62 texture of precomputed coverage; clear, draw, present, finish.
//
// It is the yardstick of the benchmarks, not part of the product. It prints, as JSON, the time
// from process start to the presented frame, the CPU time used until then, and its peak RSS.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <sys/resource.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

extern "C" const unsigned char greeting_coverage[];
extern "C" const unsigned char greeting_coverage_end[];

namespace {

constexpr int kWidth = 1170, kHeight = 2532;
constexpr int kTextWidth = 263, kTextHeight = 62;
constexpr int kTextX = 36, kTextY = 177;

long long monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "limit: %s failed\n", what);
  std::exit(1);
}

GLuint compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) fail("shader compilation");
  return shader;
}

// The spawner's clock reading stands for the process start, as it does for the app.
long long startNs() {
  const long long now = monotonicNs();
  const char* spawn = std::getenv("IOSSIM_SPAWN_NS");
  if (spawn == nullptr) return now;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(spawn, &end, 10);
  if (*spawn == '\0' || *end != '\0' || errno != 0 || value < 0 || value > now) {
    std::fprintf(stderr,
                 "limit: IOSSIM_SPAWN_NS must be CLOCK_MONOTONIC nanoseconds of the past, not "
                 "\"%s\"\n",
                 spawn);
    std::exit(2);
  }
  return value;
}

}  // namespace

int main() {
  const long long start = startNs();

  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) fail("eglGetPlatformDisplayEXT");
  EGLDisplay display =
      getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) fail("eglInitialize");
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
  if (!eglChooseConfig(display, configAttrs, &config, 1, &count) || count != 1) fail("config");
  const EGLint surfaceAttrs[] = {EGL_WIDTH, kWidth, EGL_HEIGHT, kHeight, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttrs);
  eglBindAPI(EGL_OPENGL_ES_API);
  const EGLint contextAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttrs);
  if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT ||
      !eglMakeCurrent(display, surface, surface, context)) {
    fail("context");
  }

  const GLuint program = glCreateProgram();
  glAttachShader(program, compile(GL_VERTEX_SHADER, R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform vec2 u_viewport;
varying vec2 v_texCoord;
void main() {
  vec2 ndc = a_position / u_viewport * 2.0 - 1.0;
  gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
  v_texCoord = a_texCoord;
})"));
  glAttachShader(program, compile(GL_FRAGMENT_SHADER, R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord); })"));
  glLinkProgram(program);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) fail("program link");

  // Coverage to the light theme's #212121, premultiplied and rounded as the text engine does.
  const std::size_t pixels = static_cast<std::size_t>(kTextWidth) * kTextHeight;
  if (static_cast<std::size_t>(greeting_coverage_end - greeting_coverage) != pixels) {
    fail("coverage size");
  }
  std::vector<unsigned char> rgba(pixels * 4);
  for (std::size_t i = 0; i < pixels; ++i) {
    const unsigned c = greeting_coverage[i];
    const auto v = static_cast<unsigned char>((33 * c * 255 + 255 * 255 / 2) / (255 * 255));
    rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = v;
    rgba[i * 4 + 3] = static_cast<unsigned char>(c);
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextWidth, kTextHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba.data());

  glViewport(0, 0, kWidth, kHeight);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glUseProgram(program);
  glUniform2f(glGetUniformLocation(program, "u_viewport"), kWidth, kHeight);
  glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const float x0 = kTextX, y0 = kTextY, x1 = kTextX + kTextWidth, y1 = kTextY + kTextHeight;
  const std::array<float, 8> positions = {x0, y0, x1, y0, x0, y1, x1, y1};
  const std::array<float, 8> texCoords = {0, 0, 1, 0, 0, 1, 1, 1};
  const auto position = static_cast<GLuint>(glGetAttribLocation(program, "a_position"));
  const auto texCoord = static_cast<GLuint>(glGetAttribLocation(program, "a_texCoord"));
  glEnableVertexAttribArray(position);
  glEnableVertexAttribArray(texCoord);
  glVertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, 0, positions.data());
  glVertexAttribPointer(texCoord, 2, GL_FLOAT, GL_FALSE, 0, texCoords.data());
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  eglSwapBuffers(display, surface);
  glFinish();
  const long long presented = monotonicNs();

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& tv) {
    return static_cast<double>(tv.tv_sec) * 1e3 + static_cast<double>(tv.tv_usec) / 1e3;
  };
  std::printf("{\"first_frame_ms\": %.3f, \"cpu_ms\": %.3f, \"peak_rss_kib\": %ld}\n",
              static_cast<double>(presented - start) / 1e6, ms(usage.ru_utime) + ms(usage.ru_stime),
              usage.ru_maxrss);
  return 0;
}
