// The screen's drawing surface: an EGL display, one GLES2 context and the drawables behind it.
// Headless, a drawable is a pbuffer at the screen's pixel size. The app draws each frame into
// the current one and presents it within the same display refresh, on the main thread, and
// screenshots are read on that thread between refreshes: one drawable is all the screen needs.
// After a resize the last presented frame stays readable, at the old size, until the first
// present at the new one. This file is the only place that knows what a drawable is, so a
// window can take the pbuffers' place.
//
// Fresh memory is dear (every first write to a page faults, and a drawable of 1170 x 2532 is
// 12 MB): a drawable for a size that is about to come can be made ahead of time, and written
// once, so that the first frame at the new size costs what every other frame costs.
//
// In a window, the EGL display is the X11 one and the drawables are framebuffer objects of the
// same size, rendered to by the app's context as the pbuffers are. Each present also draws the
// presented one, scaled with linear filtering, into the window surface; a second context,
// sharing the app's textures, does that, so the app's GL state is never touched.
#pragma once

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace sim {

struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // top row first
};

// What a surface shown in a window needs from the window system.
struct WindowHost {
  void* nativeDisplay = nullptr;  // an X11 Display*
  // Makes the native window (an X11 Window) for the visual EGL chose; `width` and `height` are
  // set to its size in pixels.
  std::function<unsigned long(int visualId, int& width, int& height)> createWindow;
};

class DisplaySurface {
 public:
  // Throws std::runtime_error naming the EGL step that failed.
  DisplaySurface(int width, int height);
  DisplaySurface(int width, int height, const WindowHost& host);
  ~DisplaySurface();
  DisplaySurface(const DisplaySurface&) = delete;
  DisplaySurface& operator=(const DisplaySurface&) = delete;

  // The drawable the app draws into.
  int width() const { return current_.width; }
  int height() const { return current_.height; }

  // Makes the context current on the calling thread with the current drawable.
  void makeCurrent();
  // Makes and writes once a drawable for a size a coming resize will ask for. The app's GL
  // state and bindings are left as they were.
  void prepare(int width, int height);
  // The next frames are drawn at the new size, into the prepared drawable if there is one; the
  // last presented frame, at the old size, stays until the next present.
  void resize(int width, int height);
  // What was drawn is now on screen.
  void present();
  bool hasPresented() const { return presented_; }
  // The last presented frame.
  Pixels readFront();

  // In a window only: its size in pixels, as the window system says it is now.
  void setWindowSize(int width, int height);
  // Draws the last presented frame into the window again, or plain black (also before any
  // frame was presented).
  void showInWindow(bool black);

 private:
  struct Drawable {
    EGLSurface surface = EGL_NO_SURFACE;  // headless
    GLuint texture = 0, framebuffer = 0;  // in a window
    int width = 0, height = 0;
  };
  void chooseConfig(EGLint surfaceType);
  Drawable create(int width, int height);
  // The drawable holding the last presented frame.
  const Drawable& front() const { return old_.width != 0 ? old_ : current_; }
  void destroy(Drawable& d);
  void bind(const Drawable& d);
  void makeAppContextCurrent();
  void prepareWindowProgram();

  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLConfig config_ = nullptr;
  EGLContext context_ = EGL_NO_CONTEXT;
  Drawable current_;
  Drawable old_;       // after a resize: the last presented frame, until the next present
  Drawable prepared_;  // made ahead for a coming resize
  bool presented_ = false;
  bool released_ = false;  // a pbuffer was destroyed since the last change of drawables

  bool inWindow_ = false;
  EGLSurface windowSurface_ = EGL_NO_SURFACE;
  EGLContext windowContext_ = EGL_NO_CONTEXT;
  int windowWidth_ = 0, windowHeight_ = 0;
  GLuint program_ = 0, quad_ = 0;
  GLint spreadUniform_ = -1;
};

}  // namespace sim
