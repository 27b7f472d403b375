// The screen's drawing surface: the app's GLES2 context and the drawables it draws into. The app
// draws each frame into the current drawable and presents it within the same display refresh,
// on the main thread, and screenshots are read on that thread between refreshes: one drawable
// is all the screen needs. After a resize the last presented frame stays readable, at the old
// size, until the first present at the new one.
//
// Fresh memory is dear (every first write to a page faults, and a drawable of 1170 x 2532 is
// 12 MB): a drawable for a size that is about to come can be made ahead of time, and written
// once, so that the first frame at the new size costs what every other frame costs.
//
// What a drawable is, and where a presented frame is seen besides, is a strategy chosen once as
// the device starts (Drawables): pbuffers headless (pbuffer_drawables.h), framebuffer objects
// shown in an X11 window (framebuffer_drawables.h). This class keeps which drawable is which.
#pragma once

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/frame_bytes.h"

namespace sim {

// One buffer of the screen's shape for the app's context to draw into. What backs it is the
// strategy's: a pbuffer surface, or a texture with its framebuffer object.
struct Drawable {
  int width = 0, height = 0;  // 0 x 0: none
  EGLSurface surface = EGL_NO_SURFACE;
  GLuint texture = 0;
  // The framebuffer that reaches it once the context is current with it: 0 is the surface's
  // own.
  GLuint framebuffer = 0;
};

// How drawables are made, and made current. Throws std::runtime_error naming the EGL or GL step
// that failed.
class Drawables {
 public:
  virtual ~Drawables() = default;

  virtual Drawable create(int width, int height) = 0;
  // Leaves `d` empty; an empty one stays as it is.
  virtual void destroy(Drawable& d) = 0;
  // The app's context, current on this thread, draws into `d`.
  virtual void bind(const Drawable& d) = 0;
  // The app's context is current on this thread with `d` reached through d.framebuffer; the
  // framebuffer bound is left as the app had it.
  virtual void reach(const Drawable& d) = 0;
  // Shows `frame`, or black when it is null, where the screen is seen besides its drawable:
  // nowhere headless.
  virtual void show(const Drawable* frame) = 0;
  // Where the screen is seen besides: its size in pixels, as the window system says it is now.
  virtual void setWindowSize(int width, int height) = 0;
};

class DisplaySurface {
 public:
  // Makes the first drawable and makes it current. Throws std::runtime_error.
  DisplaySurface(std::unique_ptr<Drawables> drawables, int width, int height);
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
  ScreenFrame readFront();

  // In a window only (nothing headless): its size in pixels, as the window system says it is
  // now.
  void setWindowSize(int width, int height);
  // Draws the last presented frame into the window again, or plain black (also before any
  // frame was presented).
  void showInWindow(bool black);

 private:
  // The drawable holding the last presented frame.
  const Drawable& front() const { return old_.width != 0 ? old_ : current_; }

  std::unique_ptr<Drawables> drawables_;
  Drawable current_;
  Drawable old_;       // after a resize: the last presented frame, until the next present
  Drawable prepared_;  // made ahead for a coming resize
  bool presented_ = false;
};

}  // namespace sim
