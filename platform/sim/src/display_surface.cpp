#include "display_surface.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "gl_guard.h"

namespace sim {
namespace {

// Rows read from GL at a time when a frame is read out: well within the processor's cache.
constexpr std::size_t kStripBytes = 256 * 1024;

}  // namespace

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

ScreenFrame DisplaySurface::readFront() {
  ScreenFrame p;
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
  // GL's rows count from the bottom. A strip at a time goes through a buffer that stays in the
  // cache, each row copied once to its place from the top: one pass over the frame's memory
  // instead of a read and then a pass turning the rows over.
  const int stripRows = std::max(1, std::min(p.height, static_cast<int>(kStripBytes / row)));
  std::vector<std::uint8_t> strip(row * static_cast<std::size_t>(stripRows));
  for (int bottom = 0; bottom < p.height; bottom += stripRows) {
    const int rows = std::min(stripRows, p.height - bottom);
    gl::realReadPixels(0, bottom, p.width, rows, GL_RGBA, GL_UNSIGNED_BYTE, strip.data());
    for (int i = 0; i < rows; ++i) {
      std::memcpy(p.rgba.data() + row * static_cast<std::size_t>(p.height - 1 - bottom - i),
                  strip.data() + row * static_cast<std::size_t>(i), row);
    }
  }
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  drawables_->reach(current_);
  return p;
}

}  // namespace sim
