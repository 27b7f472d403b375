#include "display_surface.h"

#include <algorithm>
#include <utility>

#include "gl_guard.h"

namespace sim {

DisplaySurface::DisplaySurface(std::unique_ptr<Drawables> drawables, int width, int height)
    : drawables_(std::move(drawables)) {
  current_ = drawables_->create(width, height);
  makeCurrent();
}

DisplaySurface::~DisplaySurface() {
  drawables_->destroy(current_);
  drawables_->destroy(old_);
  drawables_->destroy(prepared_);
}

void DisplaySurface::makeCurrent() { drawables_->bind(current_); }

void DisplaySurface::prepare(int width, int height) {
  if (prepared_.width == width && prepared_.height == height) return;
  if (current_.width == width && current_.height == height) {
    drawables_->destroy(prepared_);
    return;
  }
  drawables_->destroy(prepared_);
  prepared_ = drawables_->create(width, height);
  // The app's context and state, saved around one clear. Only the device's own entry points:
  // a rotation may start while the app is away.
  drawables_->reach(current_);
  GLint framebuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  GLfloat clearColor[4] = {};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
  GLboolean mask[4] = {};
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  drawables_->reach(prepared_);
  glBindFramebuffer(GL_FRAMEBUFFER, prepared_.framebuffer);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  gl::realClear(GL_COLOR_BUFFER_BIT);
  gl::realFinish();
  glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
  glColorMask(mask[0], mask[1], mask[2], mask[3]);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  drawables_->reach(current_);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
}

void DisplaySurface::resize(int width, int height) {
  if (width == current_.width && height == current_.height) return;
  Drawable next;
  if (prepared_.width == width && prepared_.height == height) {
    std::swap(next, prepared_);
  } else {
    next = drawables_->create(width, height);
  }
  // The last presented frame stays on screen until the app presents one at the new size.
  if (presented_ && old_.width == 0) {
    old_ = current_;
  } else {
    drawables_->destroy(current_);
  }
  current_ = next;
  drawables_->bind(current_);
}

void DisplaySurface::present() {
  gl::realFinish();
  presented_ = true;
  drawables_->destroy(old_);
  drawables_->show(&current_);
  drawables_->bind(current_);
}

void DisplaySurface::setWindowSize(int width, int height) {
  drawables_->setWindowSize(width, height);
}

void DisplaySurface::showInWindow(bool black) {
  drawables_->show(black || !presented_ ? nullptr : &front());
}

Pixels DisplaySurface::readFront() {
  Pixels p;
  if (!presented_) return p;
  const Drawable& shown = front();
  p.width = shown.width;
  p.height = shown.height;
  const std::size_t row = static_cast<std::size_t>(p.width) * 4;
  p.rgba.resize(row * static_cast<std::size_t>(p.height));

  drawables_->reach(shown);
  // The app may have left its own framebuffer bound and packing changed.
  GLint framebuffer = 0, alignment = 4;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glBindFramebuffer(GL_FRAMEBUFFER, shown.framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  gl::realReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  drawables_->reach(current_);

  // GL's rows count from the bottom: turned over in place, so the frame is in memory once.
  for (int y = 0; y < p.height / 2; ++y) {
    std::uint8_t* upper = p.rgba.data() + row * static_cast<std::size_t>(y);
    std::swap_ranges(upper, upper + row,
                     p.rgba.data() + row * static_cast<std::size_t>(p.height - 1 - y));
  }
  return p;
}

}  // namespace sim
