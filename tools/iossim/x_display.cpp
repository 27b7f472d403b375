#include "x_display.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

#include "errors.h"

namespace iossim {

void checkDisplay() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0')
    throw Failure("--window needs an X display, and DISPLAY is not set");
  // Asked here rather than by the app, so the error comes at once and not as a failed boot.
  Display* display = XOpenDisplay(name);
  if (display == nullptr) throw Failure(std::string("--window: cannot open the X display ") + name);
  XCloseDisplay(display);
}

}  // namespace iossim
