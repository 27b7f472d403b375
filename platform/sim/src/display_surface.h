// The screen's drawing surface: an EGL display, one GLES2 context and the drawables behind it.
// Headless, the drawables are two pbuffers at the screen's pixel size: the app draws into the
// back one, a present makes it the front one, and a screenshot reads the front one, so a
// screenshot always shows the last presented frame, whatever was drawn since. This file is the
// only place that knows what a drawable is, so a window can take the pbuffers' place.
//
// In a window, the EGL display is the X11 one and the drawables are framebuffer objects of the
// same size, rendered to by the app's context as the pbuffers are. Each present also draws the
// front one, scaled with linear filtering, into the window surface; a second context, sharing
// the app's textures, does that, so the app's GL state is never touched.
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
  int width() const { return back_.width; }
  int height() const { return back_.height; }

  // Makes the context current on the calling thread with the back drawable.
  void makeCurrent();
  // The next frames are drawn at the new size; the front drawable (the last presented frame,
  // at the old size) stays until the next present.
  void resize(int width, int height);
  // What was drawn becomes the front drawable; the next frame is drawn into the other one.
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
  void destroy(Drawable& d);
  void bind(const Drawable& d);
  void makeAppContextCurrent();
  void prepareWindowProgram();

  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLConfig config_ = nullptr;
  EGLContext context_ = EGL_NO_CONTEXT;
  Drawable back_, front_;
  bool presented_ = false;

  bool inWindow_ = false;
  EGLSurface windowSurface_ = EGL_NO_SURFACE;
  EGLContext windowContext_ = EGL_NO_CONTEXT;
  int windowWidth_ = 0, windowHeight_ = 0;
  GLuint program_ = 0, quad_ = 0;
  GLint spreadUniform_ = -1;
};

}  // namespace sim
