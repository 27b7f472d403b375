// What a new window holds until it is given its content: an area in the theme's background,
// which the frame's clear already paints, so it adds nothing to a frame.
#pragma once

#include "widget.h"

namespace sprig {

class Placeholder final : public Widget {
 public:
  Size minSize() override { return {}; }
  void draw(FrameBuilder&) override {}
};

}  // namespace sprig
