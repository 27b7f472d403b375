/*
 * Draws a text label. Metrics are measured on first use and cached. The image is rendered on the
 * first draw after it was dropped or when the scale changes, then uploaded once as a texture that
 * later frames reuse as a quad. discardDrawing drops the image and metrics but keeps the texture
 * id, so the next draw releases that texture through its frame.
 */
#include "label.h"

#include <algorithm>

#include "screen_geometry.h"
#include "text/text_engine.h"
#include "theme.h"

namespace sprig {

void Label::setText(std::string text) {
  text_ = std::move(text);
  refresh();
}

TextMetrics Label::metrics() {
  if (!metrics_) {
    const Theme& theme = host()->theme();
    metrics_ =
        host()->textEngine().measure(text_, theme.size(theme_name::kText), TextStyle::Regular);
  }
  return *metrics_;
}

Size Label::minSize() {
  if (host() == nullptr) return {};
  const TextMetrics text = metrics();
  // Twice the padding on each side: text of 40 by 16 units with a padding of 2 gives 48 by 24.
  const float inset = 4 * host()->theme().size(theme_name::kPadding);
  return {TextMetrics::units(text.width) + inset, TextMetrics::units(text.height) + inset};
}

void Label::layout() {
  if (host() == nullptr) return;
  const float padding = host()->theme().size(theme_name::kPadding);
  const TextMetrics text = metrics();
  // A label smaller than its text still draws all of it; only the box's width gives way.
  textBox_ = {{2 * padding, 2 * padding},
              {std::max(0.0f, size().width - 4 * padding), TextMetrics::units(text.height)}};
}

void Label::discardDrawing() {
  image_.reset();
  metrics_.reset();
}

void Label::draw(FrameBuilder& frame) {
  if (host() == nullptr) return;
  // The image is in pixels at the frame's scale, so a new scale needs a fresh render.
  if (!image_ || imageScale_ != frame.scale()) {
    const Theme& theme = host()->theme();
    image_ = std::make_shared<const Image>(
        host()->textEngine().render(text_, theme.size(theme_name::kText), TextStyle::Regular,
                                    frame.scale(), theme.color(theme_name::kForeground)));
    imageScale_ = frame.scale();
    // Any earlier texture, including one kept by discardDrawing, is released once this frame is
    // drawn.
    if (texture_ != 0) frame.release(texture_);
    texture_ = 0;
    // An empty text leaves nothing to upload.
    if (image_->width > 0 && image_->height > 0) texture_ = frame.upload(image_);
  }
  if (texture_ == 0) return;
  const Position text = position() + textBox_.origin;
  // The quad takes the image's own pixel size, so neither the box's width nor the label's size
  // clips the text.
  frame.drawQuad(texture_, {toPixels(text.x, frame.scale()), toPixels(text.y, frame.scale()),
                            image_->width, image_->height});
}

// Hands the texture to the caller's list instead of a frame and forgets it, so a later draw
// uploads anew without releasing it twice.
void Label::releaseDrawing(std::vector<DrawList::TextureId>& releases) {
  if (texture_ != 0) releases.push_back(texture_);
  texture_ = 0;
  image_.reset();
}

}  // namespace sprig
