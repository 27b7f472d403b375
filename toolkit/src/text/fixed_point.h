// Integer arithmetic for 26.6 fixed point (1/64 pixel). Text measurement must give the same
// figures on every machine, so nothing here goes through floating point except the one
// conversion of a text size into pixels per em.
#pragma once

#include <cmath>
#include <cstdint>

namespace sprig::fixed {

// n / d rounded half away from zero; d > 0.
constexpr std::int64_t divRound(std::int64_t n, std::int64_t d) {
  return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
}

// ceil(n / d); d > 0.
constexpr std::int64_t divCeil(std::int64_t n, std::int64_t d) {
  return n >= 0 ? (n + d - 1) / d : -((-n) / d);
}

// A length in font units scaled to 26.6 at `ppem` (itself 26.6) pixels per em.
constexpr std::int64_t scale(std::int64_t fontUnits, std::int64_t ppem, std::int64_t unitsPerEm) {
  return divRound(fontUnits * ppem, unitsPerEm);
}

// Pixels per em in 26.6 for a font `size` at 78 dpi: integer part of (0.5 + size x 78 x 64 / 72).
inline std::int64_t ppemForSize(double size) {
  return static_cast<std::int64_t>(std::floor(0.5 + size * 78.0 * 64.0 / 72.0));
}

// The nearest multiple of `step`, halves away from zero.
constexpr std::int64_t roundTo(std::int64_t v, std::int64_t step) {
  return divRound(v, step) * step;
}

// Whole pixels from 26.6.
constexpr std::int64_t floorPixels(std::int64_t v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); }
constexpr std::int64_t ceilPixels(std::int64_t v) { return divCeil(v, 64); }

}  // namespace sprig::fixed
