/*
 * Appends uploads, releases and quads to the borrowed draw list, in call order.
 */
#include "frame_builder.h"

#include <utility>

namespace sprig {

DrawList::TextureId FrameBuilder::upload(std::shared_ptr<const Image> image) {
  // The counter belongs to the caller, so ids keep rising across frames; counting from 0, the
  // first id is 1.
  const DrawList::TextureId texture = ++lastTexture_;
  frame_.uploads.push_back({texture, std::move(image)});
  return texture;
}

void FrameBuilder::release(DrawList::TextureId texture) { frame_.releases.push_back(texture); }

void FrameBuilder::drawQuad(DrawList::TextureId texture, PixelRect destination) {
  frame_.quads.push_back({texture, destination});
}

}  // namespace sprig
