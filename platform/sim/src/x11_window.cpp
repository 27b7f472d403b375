#include "x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "device_exit.h"

namespace sim {
namespace {

Display* dpy(void* display) { return static_cast<Display*>(display); }

// Xlib's handlers are process-wide; there is one window per device process.
std::string displayName;
std::function<void()> onLost;

int onIoError(Display*) {
  // Xlib ends the process if this returns; the device ends it first, the one way it always does.
  if (onLost) onLost();
  endProcess(1, "lost the connection to the X display " + displayName);
}

int onError(Display* display, XErrorEvent* error) {
  // A request the server refused is reported, not fatal: the window may just have gone.
  char text[160] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "%sX error: %s (request %d)\n", kLinePrefix.data(), text,
               static_cast<int>(error->request_code));
  std::fflush(stderr);
  return 0;
}

constexpr long kEventMask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | Button1MotionMask |
                            ExposureMask | StructureNotifyMask;

}  // namespace

X11Window::X11Window(const std::string& display, Handlers handlers, std::function<void()> lost)
    : handlers_(std::move(handlers)) {
  if (display.empty()) {
    throw std::runtime_error("a window needs an X display, and DISPLAY is not set");
  }
  displayName = display;
  // Xlib is only ever used from the run loop's thread; no XInitThreads.
  display_ = XOpenDisplay(display.c_str());
  if (display_ == nullptr) throw std::runtime_error("cannot open the X display " + displayName);
  onLost = std::move(lost);
  XSetIOErrorHandler(onIoError);
  XSetErrorHandler(onError);
  wmProtocols_ = XInternAtom(dpy(display_), "WM_PROTOCOLS", False);
  wmDeleteWindow_ = XInternAtom(dpy(display_), "WM_DELETE_WINDOW", False);
}

X11Window::~X11Window() {
  if (window_ != 0 && !closed_) XDestroyWindow(dpy(display_), window_);
  if (colormap_ != 0) XFreeColormap(dpy(display_), colormap_);
  XCloseDisplay(dpy(display_));
}

void* X11Window::nativeDisplay() const { return display_; }
int X11Window::fd() const { return ConnectionNumber(dpy(display_)); }
int X11Window::screenWidth() const {
  return DisplayWidth(dpy(display_), DefaultScreen(dpy(display_)));
}
int X11Window::screenHeight() const {
  return DisplayHeight(dpy(display_), DefaultScreen(dpy(display_)));
}

// What the window manager shows and asks of the window: its title, its process, its class, and
// that it takes input.
void X11Window::describe(const std::string& title) {
  Display* d = dpy(display_);
  XTextProperty name{};
  char* titleText = const_cast<char*>(title.c_str());
  if (Xutf8TextListToTextProperty(d, &titleText, 1, XStdICCTextStyle, &name) >= Success) {
    XSetWMName(d, window_, &name);
    XSetWMIconName(d, window_, &name);
    XFree(name.value);
  }
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  for (const char* property : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
    XChangeProperty(d, window_, XInternAtom(d, property, False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
  }
  const long pid = getpid();
  XChangeProperty(d, window_, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  XClassHint classHint{};
  std::string className = "iossim";
  classHint.res_name = className.data();
  classHint.res_class = className.data();
  XSetClassHint(d, window_, &classHint);
  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  hints.input = True;
  hints.initial_state = NormalState;
  XSetWMHints(d, window_, &hints);
}

unsigned long X11Window::create(int visualId, int width, int height, const std::string& title) {
  Display* d = dpy(display_);
  const int screen = DefaultScreen(d);
  Visual* visual = DefaultVisual(d, screen);
  int depth = DefaultDepth(d, screen);
  if (visualId != 0) {
    XVisualInfo wanted{};
    wanted.visualid = static_cast<VisualID>(visualId);
    int count = 0;
    XVisualInfo* info = XGetVisualInfo(d, VisualIDMask, &wanted, &count);
    if (info == nullptr || count < 1) {
      throw std::runtime_error("the X display has no visual " + std::to_string(visualId) +
                               " for the EGL config");
    }
    visual = info->visual;
    depth = info->depth;
    XFree(info);
  }
  const Window root = RootWindow(d, screen);
  colormap_ = XCreateColormap(d, root, visual, AllocNone);
  XSetWindowAttributes attributes{};
  attributes.colormap = colormap_;
  attributes.background_pixel = 0;  // black until the first frame
  attributes.border_pixel = 0;
  attributes.event_mask = kEventMask;
  window_ = XCreateWindow(d, root, 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, depth, InputOutput, visual,
                          CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
  width_ = width;
  height_ = height;

  describe(title);
  Atom protocols[] = {static_cast<Atom>(wmDeleteWindow_)};
  XSetWMProtocols(d, window_, protocols, 1);
  setFixedSize(width, height);

  XMapWindow(d, window_);
  XFlush(d);
  return window_;
}

void X11Window::setFixedSize(int width, int height) {
  // The screen's shape is the device's: the window takes it, and is not resized by hand.
  XSizeHints size{};
  size.flags = PSize | PMinSize | PMaxSize;
  size.width = size.min_width = size.max_width = width;
  size.height = size.min_height = size.max_height = height;
  XSetWMNormalHints(dpy(display_), window_, &size);
}

void X11Window::resize(int width, int height) {
  if (window_ == 0 || closed_) return;
  setFixedSize(width, height);
  XResizeWindow(dpy(display_), window_, static_cast<unsigned>(width),
                static_cast<unsigned>(height));
  XFlush(dpy(display_));
}

bool X11Window::hasEvents() const { return XPending(dpy(display_)) > 0; }

void X11Window::dispatchEvents() {
  while (!closed_ && XPending(dpy(display_)) > 0) {
    XEvent event;
    XNextEvent(dpy(display_), &event);
    handle(&event);
  }
}

void X11Window::handle(void* e) {
  XEvent& event = *static_cast<XEvent*>(e);
  if (event.xany.window != window_) return;
  auto fraction = [](int at, int size) {
    return size > 0 ? (static_cast<double>(at) + 0.5) / static_cast<double>(size) : 0.0;
  };
  switch (event.type) {
    case KeyPress: {
      const KeySym key = XLookupKeysym(&event.xkey, 0);
      const bool control = (event.xkey.state & ControlMask) != 0;
      const bool shift = (event.xkey.state & ShiftMask) != 0;
      if (!control) return;
      if (!shift && key == XK_Left) handlers_.shortcut(Shortcut::RotateLeft);
      if (!shift && key == XK_Right) handlers_.shortcut(Shortcut::RotateRight);
      if (!shift && key == XK_s) handlers_.shortcut(Shortcut::Screenshot);
      if (shift && key == XK_a) handlers_.shortcut(Shortcut::ToggleAppearance);
      if (shift && key == XK_h) handlers_.shortcut(Shortcut::Home);
      return;
    }
    case ButtonPress:
    case ButtonRelease:
      if (event.xbutton.button != Button1) return;
      handlers_.pointer(event.type == ButtonPress ? Pointer::Down : Pointer::Up,
                        fraction(event.xbutton.x, width_), fraction(event.xbutton.y, height_));
      return;
    case MotionNotify:
      handlers_.pointer(Pointer::Move, fraction(event.xmotion.x, width_),
                        fraction(event.xmotion.y, height_));
      return;
    case Expose:
      if (event.xexpose.count == 0) handlers_.expose();
      return;
    case ConfigureNotify:
      if (event.xconfigure.width == width_ && event.xconfigure.height == height_) return;
      width_ = event.xconfigure.width;
      height_ = event.xconfigure.height;
      handlers_.resized(width_, height_);
      return;
    case ClientMessage:
      if (event.xclient.message_type == wmProtocols_ && event.xclient.format == 32 &&
          static_cast<unsigned long>(event.xclient.data.l[0]) == wmDeleteWindow_) {
        closed_ = true;
        handlers_.close();
      }
      return;
    case DestroyNotify:
      closed_ = true;
      handlers_.close();
      return;
    default:
      return;
  }
}

}  // namespace sim
