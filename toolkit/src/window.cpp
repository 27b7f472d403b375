#include "window.h"

#include <algorithm>

#include "placeholder.h"
#include "theme.h"

namespace sprig {

Window::Window(Host& host, std::string title)
    : host_(host), title_(std::move(title)), placeholder_(std::make_unique<Placeholder>()) {
  content_ = placeholder_.get();
  content_->setHost(this);
}

Window::~Window() {
  if (content_ != nullptr) content_->setHost(nullptr);
}

void Window::setContent(Widget& content) {
  if (&content == content_) return;
  content_->releaseDrawing(pendingReleases_);
  content_->setHost(nullptr);
  content_ = &content;
  content_->setHost(this);
  laidOut_.reset();
  content_->refresh();
}

void Window::show() { host_.showWindow(*this); }

void Window::applyTheme() {
  content_->applyTheme();
  content_->refresh();
}

void Window::layoutIfChanged(Size frame, Rect safeArea) {
  const LaidOut now{frame, content_->minSize(), safeArea};
  if (laidOut_ == now) return;
  laidOut_ = now;
  const float padding = theme().size(theme_name::kPadding);
  content_->move({safeArea.origin.x + padding, safeArea.origin.y + padding});
  // A safe area smaller than the padding leaves the content no room, never a negative size.
  content_->resize({std::max(0.0f, safeArea.size.width - 2 * padding),
                    std::max(0.0f, safeArea.size.height - 2 * padding)});
}

void Window::draw(FrameBuilder& frame) {
  content_->draw(frame);
  for (DrawList::TextureId texture : pendingReleases_) frame.release(texture);
  pendingReleases_.clear();
}

const Theme& Window::theme() const { return host_.theme(); }

TextEngine& Window::textEngine() { return host_.textEngine(); }

void Window::widgetRefreshed(Widget&) { host_.contentRefreshed(*this); }

}  // namespace sprig
