// From the screen's pixels to layout units: the canvas scale, the frame and the safe area.
#pragma once

#include "geometry.h"
#include "types.h"

namespace sprig {

// The scale in force before the screen has reported its density.
inline constexpr float kInitialCanvasScale = 2.0f;

// Dots per inch to units-to-pixels: 3 from 450 dpi, 2.5 from 340 dpi, else 2.
float canvasScale(float density);

// The screen's density in dots per inch, from its pixels per point.
float densityOf(const ScreenUpdate& update);

Size frameSize(int widthPx, int heightPx, float scale);

// The part of the screen not covered by system bars or cut-outs, in units.
Rect safeArea(const ScreenUpdate& update, float scale);

// Round half away from zero, the way positions snap to whole pixels.
int toPixels(float units, float scale);

}  // namespace sprig
