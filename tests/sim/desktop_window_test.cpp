// The zoom of the device's window, worked out without a window: what fits on which screen.
#include "desktop_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace sim {
namespace {

TEST(DesktopWindow, TheWindowFitsTheScreenInEitherOrientationAtAnyZoomAsked) {
  struct Row {
    const char* what;
    std::optional<double> requested;
    int side, scale;  // the device's longer side, native pixels; its scale
    int screenWidth, screenHeight;
    double zoom;
  };
  const Row table[] = {
      // iPhone 14: 2532 pixels and a frame of 36 a side, in 90% of 1024.
      {"iPhone 14, fitted", std::nullopt, 2532, 3, 1280, 1024, 0.9 * 1024 / 2604},
      {"iPhone 14 at a zoom that fits", 0.25, 2532, 3, 1280, 1024, 0.25},
      {"iPhone 14 at 1 on a smaller screen", 1.0, 2532, 3, 1920, 1080, 1078.0 / 2604},
      // The largest screen taken, 4096 pixels at 4x with a frame of 48 a side.
      {"the largest at 2", 2.0, 4096, 4, 1920, 1080, 1078.0 / 4192},
      {"the largest, fitted", std::nullopt, 4096, 4, 1920, 1080, 0.9 * 1080 / 4192},
      // A screen of 4 x 4 pixels is shown at its native size, never enlarged unasked.
      {"a point at 4x, fitted", std::nullopt, 4, 4, 1920, 1080, 1.0},
      {"a point at 4x at 2", 2.0, 4, 4, 1920, 1080, 2.0},
      // Below the smallest zoom asked for, when only that fits a tiny X screen.
      {"iPhone 14 on a tiny screen", std::nullopt, 2532, 3, 200, 150, 148.0 / 2604},
      // A screen larger than X's sizes is as good as the largest of them.
      {"the largest at 2 on a vast screen", 2.0, 4096, 4, 65535, 65535, 2.0},
  };
  for (const Row& r : table) {
    SCOPED_TRACE(r.what);
    const double framed = r.side + 2 * DesktopWindow::kBezelPt * r.scale;
    const double zoom = DesktopWindow::zoomFor(r.requested, framed, r.screenWidth, r.screenHeight);
    EXPECT_NEAR(zoom, r.zoom, 1e-12);
    // The window as DesktopWindow makes it: the screen and the frame, each rounded.
    const long window = std::max(1L, std::lround(r.side * zoom)) +
                        2 * std::lround(DesktopWindow::kBezelPt * r.scale * zoom);
    EXPECT_LE(window, std::min({r.screenWidth, r.screenHeight, 32767}));
  }
}

}  // namespace
}  // namespace sim
