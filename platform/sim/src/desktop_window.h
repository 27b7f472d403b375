// The device shown in a desktop window (IOSSIM_WINDOW=1): the window follows the screen's
// shape at a fixed zoom, shows each presented frame (black for the home screen) inside a
// neutral frame, with the display's rounded corners and what the system draws over the app
// (its status bar and home indicator, system_bars.h) in the orientation and appearance in
// force; what a person does to it acts on the device as the control socket's requests do: the
// shortcuts rotate, switch the appearance, go home and save a screenshot; the mouse is one
// finger, or brings the app back from the home screen; closing the window ends the device as
// `terminate` does.
//
// Owned by the device, its host, on its main thread, from the start of its run.
#pragma once

#include <ios/platform.h>

#include <memory>
#include <optional>
#include <string>

#include "display_surface.h"
#include "sim/control_command.h"
#include "x11_window.h"

namespace sim {

struct DeviceConfig;
class FramebufferDrawables;
class RunLoop;
class Screen;
class TouchSynthesizer;

class DesktopWindow {
 public:
  // What the window shows and acts on: the device.
  class Host {
   public:
    // Carried out as the socket's requests are; the reply goes nowhere.
    virtual void handle(const command::Command& command) = 0;
    virtual const DeviceConfig& config() const = 0;
    virtual ios::ApplicationState state() const = 0;
    virtual Appearance appearance() const = 0;
    virtual const Screen& screen() const = 0;
    // Null until the device is launched.
    virtual DisplaySurface* surface() const = 0;
    virtual TouchSynthesizer& touches() = 0;
    // Why no touch may begin now, or nothing when one may.
    virtual std::optional<std::string> touchRefusal() const = 0;
    virtual RunLoop& loop() = 0;
    // Removes the control socket's file, as the process is about to end.
    virtual void removeSocket() = 0;
    [[noreturn]] virtual void fatal(const std::string& message, int status) = 0;

   protected:
    ~Host() = default;
  };

  explicit DesktopWindow(Host& host);

  // Opens the window on $DISPLAY and returns the surface that draws into it. Throws
  // std::runtime_error when the display or EGL fails.
  std::unique_ptr<DisplaySurface> open();
  // Draws the screen into the window again: the last presented frame, or black.
  void show(bool homeScreen);
  // The surface drew into the window.
  void afterDrawn();
  // The screen's shape changed: the window takes it.
  void fit();
  // The appearance switched: the system's bars take its colour.
  void appearanceChanged();

  // The frame around the screen, in points of the device on each side.
  static constexpr double kBezelPt = 12;

  // Window pixels per native pixel, for a device whose longer side with its frame on both sides
  // is `framedSide` native pixels, on an X screen of `screenWidth` x `screenHeight`: `requested`,
  // or else the framed side in 90% of the screen's shorter side, at most 1; either way no more
  // than lets the window fit on the screen in either orientation, and within X's 16-bit sizes.
  static double zoomFor(std::optional<double> requested, double framedSide, int screenWidth,
                        int screenHeight);

 private:
  void onShortcut(X11Window::Shortcut shortcut);
  void onPointer(X11Window::Pointer pointer, double x, double y);
  void onScreenshotShortcut();
  // Window pixels of the screen and of the frame around it, at the zoom.
  int scaled(int pixels) const;
  int margin() const;
  // Gives the window's drawing the chrome of the orientation and appearance in force.
  void updateChrome();

  Host& host_;
  std::unique_ptr<X11Window> window_;
  FramebufferDrawables* framebuffers_ = nullptr;  // owned by the device's surface
  double zoom_ = 1;                               // window pixels per native pixel
  int windowWidth_ = 0, windowHeight_ = 0;        // as the window system says it is
};

}  // namespace sim
