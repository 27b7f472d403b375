// Executes the core's draw lists with OpenGL ES 2 on the thread whose context is current.
//
// Implements: clearing the whole surface, texture uploads and releases, textured quads in
// framebuffer pixels, premultiplied "over" blending, linear filtering, no gamma.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "types.h"

namespace sprig::ios_shell {

class GlesRenderer {
 public:
  GlesRenderer() = default;
  GlesRenderer(const GlesRenderer&) = delete;
  GlesRenderer& operator=(const GlesRenderer&) = delete;

  // Compiles the program; later calls do nothing. Needs the context current.
  void prepare();
  // Draws `frame` into the current surface of `surfaceWidth` x `surfaceHeight` pixels.
  void execute(const DrawList& frame, int surfaceWidth, int surfaceHeight);
  // Deletes the textures; ids it does not hold are skipped.
  void release(const std::vector<DrawList::TextureId>& textures);

 private:
  unsigned program_ = 0;
  int positionAttr_ = -1;
  int texCoordAttr_ = -1;
  int viewportUniform_ = -1;
  int samplerUniform_ = -1;
  std::unordered_map<DrawList::TextureId, unsigned> textures_;
};

}  // namespace sprig::ios_shell
