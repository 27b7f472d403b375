#include "x_display.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "errors.h"

namespace iossim {

namespace {

// Xlib is loaded only when a window is asked for: every other command, and the headless boot,
// run without it.
using OpenDisplay = void* (*)(const char*);
using CloseDisplay = int (*)(void*);

}  // namespace

void checkDisplay() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0')
    throw Failure("--window needs an X display, and DISPLAY is not set");
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (xlib == nullptr) throw Failure(std::string("--window: cannot load Xlib: ") + dlerror());
  auto openDisplay = reinterpret_cast<OpenDisplay>(dlsym(xlib, "XOpenDisplay"));
  auto closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(xlib, "XCloseDisplay"));
  if (openDisplay == nullptr || closeDisplay == nullptr) {
    dlclose(xlib);
    throw Failure("--window: the Xlib found has no XOpenDisplay");
  }
  // Asked here rather than by the app, so the error comes at once and not as a failed boot.
  void* display = openDisplay(name);
  if (display != nullptr) closeDisplay(display);
  // Xlib is not unloaded: it keeps handlers registered with the C library for good.
  if (display == nullptr) throw Failure(std::string("--window: cannot open the X display ") + name);
}

}  // namespace iossim
