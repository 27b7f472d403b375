#include "system_bars.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sim {
namespace {

// A phone's shorter side is below this many points, a tablet's above.
constexpr double kTabletSidePt = 500;
// A top inset taller than a classic status bar's 20 points (24 on an iPad) holds a sensor
// housing.
constexpr double kClassicStatusBarPt = 24;
// Beside a housing the status bar is drawn at full size; a classic one is smaller.
constexpr double kClassicSize = 0.75;

struct Point {
  double x = 0, y = 0;
};

double segmentDistance(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Signed distance to a box of half size `hw` x `hh` around `c` with corners of radius `r`.
double roundedBoxDistance(Point p, Point c, double hw, double hh, double r) {
  const double qx = std::abs(p.x - c.x) - (hw - r), qy = std::abs(p.y - c.y) - (hh - r);
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

// The pixel column or row `v` stands in, kept within [lo, hi]: a shape's bounds may lie far off
// the screen, beyond what an int holds.
int pixelIndex(double v, int lo, int hi) {
  if (!(v > lo)) return lo;
  if (v >= hi) return hi;
  return static_cast<int>(v);
}

// Coverage of the screen's pixels, one byte each; shapes are unioned.
class Mask {
 public:
  Mask(int width, int height)
      : width_(width), height_(height), alpha_(static_cast<std::size_t>(width) * height, 0) {}

  // Covers the pixels where `distance` (signed, in pixels, negative inside) is below zero,
  // within the box from (x0, y0) to (x1, y1), anti-aliased over one pixel, at `opacity`.
  template <typename Distance>
  void fill(double x0, double y0, double x1, double y1, double opacity, Distance distance) {
    const int ix0 = pixelIndex(std::floor(x0) - 1, 0, width_);
    const int iy0 = pixelIndex(std::floor(y0) - 1, 0, height_);
    const int ix1 = pixelIndex(std::ceil(x1) + 1, 0, width_);
    const int iy1 = pixelIndex(std::ceil(y1) + 1, 0, height_);
    for (int y = iy0; y < iy1; ++y) {
      for (int x = ix0; x < ix1; ++x) {
        const double d = distance(Point{x + 0.5, y + 0.5});
        const double cover = std::clamp(0.5 - d, 0.0, 1.0) * opacity;
        auto& a = alpha_[static_cast<std::size_t>(y) * width_ + x];
        a = std::max(a, static_cast<std::uint8_t>(std::lround(cover * 255)));
      }
    }
  }

  // A line through `points`, `width` wide, with round ends and joins.
  void stroke(const std::vector<Point>& points, double width, double opacity = 1) {
    double x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (const Point& p : points) {
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    const double r = width / 2;
    fill(x0 - r, y0 - r, x1 + r, y1 + r, opacity, [&](Point p) {
      double d = segmentDistance(p, points[0], points[0]);
      for (std::size_t i = 1; i < points.size(); ++i) {
        d = std::min(d, segmentDistance(p, points[i - 1], points[i]));
      }
      return d - r;
    });
  }

  void box(Point c, double hw, double hh, double r, double opacity = 1) {
    fill(c.x - hw, c.y - hh, c.x + hw, c.y + hh, opacity,
         [&](Point p) { return roundedBoxDistance(p, c, hw, hh, r); });
  }

  std::vector<std::uint8_t> take() { return std::move(alpha_); }

 private:
  int width_, height_;
  std::vector<std::uint8_t> alpha_;
};

// An elliptic arc around (cx, cy) from angle `from` to `to` (radians, y down), as a polyline.
void arc(std::vector<Point>& out, double cx, double cy, double rx, double ry, double from,
         double to) {
  constexpr int kSteps = 24;
  for (int i = 0; i <= kSteps; ++i) {
    const double t = from + (to - from) * i / kSteps;
    out.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
  }
}

// The status bar's figures, in points at full size.
constexpr double kCapHeight = 11.6, kTimeStroke = 2.1;
constexpr double kGlyphGap = 1.5;
constexpr double kDigitWidth = 8.4, kOneWidth = 5.0, kColonWidth = 2.8;
constexpr double kTimeWidth = kDigitWidth * 2 + kOneWidth + kColonWidth + 3 * kGlyphGap;
constexpr double kSignalBar = 3.0, kSignalGap = 1.7, kSignalWidth = 4 * kSignalBar + 3 * kSignalGap;
constexpr double kWifiRadius = 11.0, kWifiStroke = 2.3, kWifiGap = 1.5;
constexpr double kBatteryWidth = 25.0, kBatteryHeight = 12.0, kBatteryCap = 1.6;
constexpr double kItemGap = 6.0;
constexpr double kWifiWidth = kWifiRadius * std::numbers::sqrt2;
constexpr double kGlyphsWidth =
    kSignalWidth + kItemGap + kWifiWidth + kItemGap + kBatteryWidth + 1.0 + kBatteryCap;

// Draws the status bar's parts on `mask`, `unit` pixels a point, about the line `yc`.
class StatusBarPainter {
 public:
  StatusBarPainter(Mask& mask, double unit, double yc) : mask_(mask), unit_(unit), yc_(yc) {}

  // "9:41", its left edge at `x` (pixels).
  void time(double x) {
    const double top = yc_ - kCapHeight * unit_ / 2;
    const double stroke = kTimeStroke * unit_;
    // A glyph's unit box, 0..1 both ways (y down), to pixels: the stroke stays inside the box.
    auto mapper = [&](double left, double width) {
      return [=, this](double u, double v) {
        return Point{left + (kTimeStroke / 2 + u * (width - kTimeStroke)) * unit_,
                     top + (kTimeStroke / 2 + v * (kCapHeight - kTimeStroke)) * unit_};
      };
    };
    const double pi = std::numbers::pi;

    // 9: a bowl, and its stem curving down to the left.
    auto nine = mapper(x, kDigitWidth);
    std::vector<Point> bowl, tail;
    for (int i = 0; i <= 32; ++i) {
      const double t = 2 * pi * i / 32;
      bowl.push_back(nine(0.5 + 0.5 * std::cos(t), 0.34 + 0.34 * std::sin(t)));
    }
    tail.push_back(nine(1, 0.34));
    std::vector<Point> curve;
    arc(curve, 0.5, 0.62, 0.5, 0.38, 0, 2.4);
    for (const Point& p : curve) tail.push_back(nine(p.x, p.y));
    mask_.stroke(bowl, stroke);
    mask_.stroke(tail, stroke);
    x += (kDigitWidth + kGlyphGap) * unit_;

    // The colon: two round dots.
    for (double v : {0.3, 0.92}) {
      const Point c{x + kColonWidth / 2 * unit_, top + v * kCapHeight * unit_};
      mask_.stroke({c}, 1.35 * kTimeStroke * unit_);
    }
    x += (kColonWidth + kGlyphGap) * unit_;

    // 4: the diagonal into the bar, and the stem.
    auto four = mapper(x, kDigitWidth);
    mask_.stroke({four(0.74, 0), four(0, 0.7), four(1, 0.7)}, stroke);
    mask_.stroke({four(0.74, 0), four(0.74, 1)}, stroke);
    x += (kDigitWidth + kGlyphGap) * unit_;

    // 1: the flag and the stem.
    auto one = mapper(x, kOneWidth);
    mask_.stroke({one(0, 0.25), one(0.85, 0), one(0.85, 1)}, stroke);
  }

  // Signal, Wi-Fi and battery, their right edge at `right` (pixels).
  void glyphs(double right) {
    const double u = unit_;
    const double bottom = yc_ + 5.6 * u;
    double x = right - kGlyphsWidth * u;

    // Cellular signal: four bars rising, every one lit.
    const double heights[] = {4.2, 6.5, 8.8, 11.2};
    for (double h : heights) {
      mask_.box({x + kSignalBar / 2 * u, bottom - h / 2 * u}, kSignalBar / 2 * u, h / 2 * u, u);
      x += (kSignalBar + kSignalGap) * u;
    }
    x += (kItemGap - kSignalGap) * u;

    // Wi-Fi: a wedge and two arcs about the point at the bottom, a quarter turn wide.
    const Point apex{x + kWifiWidth / 2 * u, bottom};
    const double up = -std::numbers::pi / 2, quarter = std::numbers::pi / 4;
    const double outer = kWifiRadius - kWifiStroke / 2;
    const double middle = outer - kWifiStroke - kWifiGap;
    for (double r : {outer, middle}) {
      // The round ends stay inside the quarter.
      const double end = quarter - (kWifiStroke / 2) / r;
      std::vector<Point> line;
      arc(line, apex.x, apex.y, r * u, r * u, up - end, up + end);
      mask_.stroke(line, kWifiStroke * u);
    }
    const double wedge = (middle - kWifiStroke / 2 - kWifiGap) * u;
    mask_.fill(apex.x - wedge, apex.y - wedge, apex.x + wedge, apex.y, 1, [&](Point p) {
      const double dx = p.x - apex.x, dy = p.y - apex.y;
      const double s = std::numbers::sqrt2 / 2;
      // Inside the circle and between the two 45-degree lines through the apex.
      return std::max({std::hypot(dx, dy) - wedge, (dx + dy) * s, (-dx + dy) * s});
    });
    x += (kWifiWidth + kItemGap) * u;

    // Battery: a faint outline and its tip, full.
    const Point body{x + kBatteryWidth / 2 * u, yc_};
    const double hw = kBatteryWidth / 2 * u, hh = kBatteryHeight / 2 * u;
    const double line = 1.1 * u, radius = 4.0 * u;
    mask_.fill(body.x - hw, body.y - hh, body.x + hw, body.y + hh, 0.4, [&](Point p) {
      return std::abs(
                 roundedBoxDistance(p, body, hw - line / 2, hh - line / 2, radius - line / 2)) -
             line / 2;
    });
    const double inset = 2.1 * u;
    mask_.box(body, hw - inset, hh - inset, radius - inset);
    mask_.box({body.x + hw + (1.0 + kBatteryCap / 2) * u, body.y}, kBatteryCap / 2 * u, 2.2 * u,
              0.8 * u, 0.4);
  }

 private:
  Mask& mask_;
  double unit_, yc_;
};

}  // namespace

SystemBars systemBarsOf(const DeviceType& type, bool landscape) {
  const Insets& in = landscape ? type.landscape : type.portrait;
  SystemBars bars;
  const bool phone = std::min(type.widthPt, type.heightPt) < kTabletSidePt;
  if (in.top > 0) {
    if (!phone) {
      bars.statusBar = StatusBarLayout::Split;
    } else if (in.top > kClassicStatusBarPt) {
      bars.statusBar = StatusBarLayout::Housing;
    } else {
      bars.statusBar = StatusBarLayout::Centred;
    }
  }
  bars.homeIndicator = type.homeIndicator && in.bottom > 0;
  return bars;
}

Rgb systemBarsColor(bool dark) { return dark ? Rgb{255, 255, 255} : Rgb{0, 0, 0}; }

SystemBarsOverlay drawSystemBars(const DeviceType& type, bool landscape, bool dark, int width,
                                 int height) {
  const SystemBars bars = systemBarsOf(type, landscape);
  SystemBarsOverlay overlay;
  if (bars == SystemBars{} || width <= 0 || height <= 0) return overlay;
  const Insets& in = landscape ? type.landscape : type.portrait;
  const double widthPt = landscape ? type.heightPt : type.widthPt;
  const double heightPt = landscape ? type.widthPt : type.heightPt;
  const double px = width / widthPt;  // pixels a point
  Mask mask(width, height);

  if (bars.statusBar != StatusBarLayout::None) {
    const bool housing = bars.statusBar == StatusBarLayout::Housing;
    const double size = housing ? 1.0 : kClassicSize;
    const double unit = px * size;
    // Beside a housing the items sit a little below the inset's middle, level with it.
    const double yc = (housing ? 0.53 : 0.5) * in.top * px;
    StatusBarPainter paint(mask, unit, yc);
    switch (bars.statusBar) {
      case StatusBarLayout::Housing: {
        // Each side of the housing keeps 30% of the width; the items are centred in it.
        const double ear = 0.3 * widthPt;
        paint.time((ear / 2 - kTimeWidth / 2) * px);
        paint.glyphs((widthPt - ear / 2 + kGlyphsWidth / 2) * px);
        break;
      }
      case StatusBarLayout::Centred:
        paint.time((widthPt / 2) * px - kTimeWidth / 2 * unit);
        paint.glyphs((widthPt - 6) * px);
        break;
      case StatusBarLayout::Split:
        paint.time(18 * px);
        paint.glyphs((widthPt - 18) * px);
        break;
      case StatusBarLayout::None:
        break;
    }
  }

  if (bars.homeIndicator) {
    const bool phone = std::min(type.widthPt, type.heightPt) < kTabletSidePt;
    const double lengthPt = phone ? (landscape ? 209 : 134) : 315;
    const double thickPt = 5, fromBottomPt = 8;
    mask.box({widthPt / 2 * px, (heightPt - fromBottomPt - thickPt / 2) * px}, lengthPt / 2 * px,
             thickPt / 2 * px, thickPt / 2 * px);
  }

  overlay.width = width;
  overlay.height = height;
  overlay.color = systemBarsColor(dark);
  overlay.alpha = mask.take();
  return overlay;
}

void blendSystemBars(const SystemBarsOverlay& overlay, std::uint8_t* rgba) {
  const std::uint8_t ink[3] = {overlay.color.r, overlay.color.g, overlay.color.b};
  const std::size_t n = overlay.alpha.size();
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned a = overlay.alpha[i];
    if (a == 0) continue;
    std::uint8_t* p = rgba + i * 4;
    for (int c = 0; c < 3; ++c)
      p[c] = static_cast<std::uint8_t>((ink[c] * a + p[c] * (255 - a) + 127) / 255);
  }
}

}  // namespace sim
