#include "screen_geometry.h"

#include <cmath>

namespace sprig {

float canvasScale(float density) {
  if (density >= 450) return 3.0f;
  if (density >= 340) return 2.5f;
  return 2.0f;  // also for a density that is not a number
}

float densityOf(const ScreenUpdate& update) { return update.pixelsPerPoint * 72.0f; }

Size frameSize(int widthPx, int heightPx, float scale) {
  return {static_cast<float>(widthPx) / scale, static_cast<float>(heightPx) / scale};
}

Rect safeArea(const ScreenUpdate& update, float scale) {
  // In 64 bits: insets that do not fit the screen must not overflow, only come out negative.
  const long long width =
      static_cast<long long>(update.widthPx) - update.insetLeftPx - update.insetRightPx;
  const long long height =
      static_cast<long long>(update.heightPx) - update.insetTopPx - update.insetBottomPx;
  return {{static_cast<float>(update.insetLeftPx) / scale,
           static_cast<float>(update.insetTopPx) / scale},
          {static_cast<float>(width) / scale, static_cast<float>(height) / scale}};
}

int toPixels(float units, float scale) { return static_cast<int>(std::lround(units * scale)); }

}  // namespace sprig
