// The device's screen in a desktop window on X11, and what a person does to it there: the
// simulator's keyboard shortcuts, the mouse as one finger, closing the window.
//
// Plain Xlib rather than GLFW or SDL2: the device already has its own epoll run loop, and the X
// connection's file descriptor simply joins it (ConnectionNumber, then XPending once it is
// readable). Those libraries want to own the event loop or be polled, and would be a dependency
// for what a few hundred lines of Xlib do. EGL on the same X display presents the frames
// (display_surface.h), so nothing else draws.
#pragma once

#include <functional>
#include <string>

namespace sim {

class X11Window {
 public:
  enum class Shortcut { RotateLeft, RotateRight, ToggleAppearance, Home, Screenshot };
  enum class Pointer { Down, Move, Up };

  struct Handlers {
    std::function<void(Shortcut)> shortcut;
    // Button 1. `x` and `y` are fractions of the window's width and height: 0 at the top left
    // corner, 1 at the bottom right; outside [0, 1] while a drag has left the window.
    std::function<void(Pointer, double x, double y)> pointer;
    std::function<void()> close;                         // the window was closed or destroyed
    std::function<void()> expose;                        // its content must be drawn again
    std::function<void(int width, int height)> resized;  // pixels
  };

  // Connects to the X display `display` names (DISPLAY's form). Throws std::runtime_error when
  // that fails, or it names none. Should the connection be lost later, `lost` runs, one line
  // goes to stderr and the process ends with status 1.
  X11Window(const std::string& display, Handlers handlers, std::function<void()> lost);
  ~X11Window();
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  void* nativeDisplay() const;  // the Display*, for EGL
  int fd() const;
  int screenWidth() const;
  int screenHeight() const;

  // Makes and maps the window, of a fixed size, with the visual EGL chose. Returns the Window.
  unsigned long create(int visualId, int width, int height, const std::string& title);
  // A new fixed size; `resized` follows once the server has done it.
  void resize(int width, int height);

  // Handles every event that has arrived. Call it when fd() is readable and after anything
  // that talks to the server (EGL's swaps do), since replies read there may bring events along
  // that the file descriptor will not announce again.
  void dispatchEvents();
  bool hasEvents() const;

 private:
  void describe(const std::string& title);
  void handle(void* event);
  void setFixedSize(int width, int height);

  Handlers handlers_;
  void* display_ = nullptr;
  unsigned long window_ = 0;
  unsigned long colormap_ = 0;
  unsigned long wmProtocols_ = 0, wmDeleteWindow_ = 0;
  int width_ = 0, height_ = 0;
  bool closed_ = false;
};

}  // namespace sim
