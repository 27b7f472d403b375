// ios::GLView on the device: the drawing view of the key window's root view controller. Its
// drawable is the display surface's current one (display_surface.h), the screen's native size,
// swapped in landscape; a present shows what was drawn, unless the app is in the background.
//
// Main thread only; owned by the device, which is its host.
#pragma once

#include <ios/platform.h>

namespace sim {

class DisplaySurface;

class GLView final : public ios::GLView {
 public:
  // What the view asks of the device it is shown on.
  class Host {
   public:
    // Null until the device is launched.
    virtual DisplaySurface* surface() const = 0;
    // Shows what was drawn; false in the background, where nothing is shown.
    virtual bool present() = 0;

   protected:
    ~Host() = default;
  };

  explicit GLView(Host& host) : host_(host) {}
  int drawableWidth() const override;
  int drawableHeight() const override;
  bool presentRenderbuffer() override;

 private:
  Host& host_;
};

}  // namespace sim
