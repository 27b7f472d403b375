// ios::GLView on the device: the drawing view of the key window's root view controller. Its
// drawable is the display surface's current one (display_surface.h), the screen's native size,
// swapped in landscape; a present shows what was drawn, unless the app is in the background.
//
// Main thread only; owned by the device.
#pragma once

#include <ios/platform.h>

namespace sim {

class Device;

class GLView final : public ios::GLView {
 public:
  explicit GLView(Device& device) : device_(device) {}
  int drawableWidth() const override;
  int drawableHeight() const override;
  bool presentRenderbuffer() override;

 private:
  Device& device_;
};

}  // namespace sim
