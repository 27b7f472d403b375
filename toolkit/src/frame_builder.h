// Collects what widgets draw into one frame's draw list.
#pragma once

#include <memory>

#include "types.h"

namespace sprig {

class FrameBuilder {
 public:
  // `lastTexture` is the last texture id handed out; ids are never reused.
  FrameBuilder(DrawList& frame, float scale, DrawList::TextureId& lastTexture)
      : frame_(frame), scale_(scale), lastTexture_(lastTexture) {}

  // Units to pixels for this frame.
  float scale() const { return scale_; }

  DrawList::TextureId upload(std::shared_ptr<const Image> image);
  // The texture is no longer used once this frame is drawn.
  void release(DrawList::TextureId texture);
  void drawQuad(DrawList::TextureId texture, PixelRect destination);

 private:
  DrawList& frame_;
  float scale_;
  DrawList::TextureId& lastTexture_;
};

}  // namespace sprig
