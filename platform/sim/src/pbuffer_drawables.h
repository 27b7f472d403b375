// Headless drawables: each is a pbuffer of the screen's pixel size on Mesa's surfaceless
// display, RGBA8, made current with the app's context by eglMakeCurrent. The screen is seen
// nowhere but in them (screenshots read them).
#pragma once

#include "display_surface.h"
#include "egl_context.h"

namespace sim {

class PbufferDrawables final : public Drawables {
 public:
  // Throws std::runtime_error naming the EGL step that failed.
  PbufferDrawables();

  Drawable create(int width, int height) override;
  void destroy(Drawable& d) override;
  void bind(const Drawable& d) override;
  void reach(const Drawable& d) override { bind(d); }
  void show(const Drawable*) override {}
  void setWindowSize(int, int) override {}

 private:
  EglContext egl_;
  bool released_ = false;  // a pbuffer was destroyed since the last change of drawables
};

}  // namespace sim
