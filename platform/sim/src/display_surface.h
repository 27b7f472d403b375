// The screen's drawing surface: an EGL display, one GLES2 context and the drawables behind it.
// Headless, the drawables are two pbuffers at the screen's pixel size: the app draws into the
// back one, a present makes it the front one, and a screenshot reads the front one, so a
// screenshot always shows the last presented frame, whatever was drawn since. This file is the
// only place that knows what a drawable is, so a window can take the pbuffers' place.
#pragma once

#include <EGL/egl.h>

#include <cstdint>
#include <vector>

namespace sim {

struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // top row first
};

class DisplaySurface {
 public:
  // Throws std::runtime_error naming the EGL step that failed.
  DisplaySurface(int width, int height);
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

 private:
  struct Drawable {
    EGLSurface surface = EGL_NO_SURFACE;
    int width = 0, height = 0;
  };
  Drawable create(int width, int height);
  void destroy(Drawable& d);
  void bind(const Drawable& d);

  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLConfig config_ = nullptr;
  EGLContext context_ = EGL_NO_CONTEXT;
  Drawable back_, front_;
  bool presented_ = false;
};

}  // namespace sim
