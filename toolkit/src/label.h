// A text label: one row per line feed, leading alignment, no wrapping, regular style, no
// decoration, no reaction to input.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "widget.h"

namespace sprig {

class Label final : public Widget {
 public:
  explicit Label(std::string text) : text_(std::move(text)) {}

  const std::string& text() const { return text_; }
  void setText(std::string text);

  // The text plus twice the padding on every side.
  Size minSize() override;
  void draw(FrameBuilder& frame) override;
  void releaseDrawing(std::vector<DrawList::TextureId>& releases) override;

  // Where the text sits, relative to the label: inset by twice the padding, as wide as the
  // label allows and as tall as the text. The text is drawn at its top-left corner.
  Rect textBox() const { return textBox_; }

 protected:
  void layout() override;
  void discardDrawing() override;

 private:
  TextMetrics metrics();

  std::string text_;
  Rect textBox_;
  std::optional<TextMetrics> metrics_;
  // The text image is made once per refresh and reused by every frame until the next one.
  std::shared_ptr<const Image> image_;
  float imageScale_ = 0;
  DrawList::TextureId texture_ = 0;  // 0: nothing uploaded
};

}  // namespace sprig
