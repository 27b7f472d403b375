// Text measurement and rendering with the theme's fonts.
//
// Measurement is exact and platform independent: the font at `size` at 78 dpi, unhinted, in
// 26.6 fixed point, advances and the legacy kerning table's values between neighbouring glyphs
// scaled from font units with rounding half away from zero, no shaping, tabs to the next
// multiple of four space widths. Glyphs are drawn where measurement places them. Results are
// cached per (text, size, style) until clearCaches().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "types.h"

namespace sprig {

// Where the fonts come from; empty paths mean the built-in font.
struct FontSettings {
  // Regular, bold, italic and bold-italic are this path with every "Regular" replaced by
  // "Regular", "Bold", "Italic" and "BoldItalic".
  std::string regularPath;
  std::string monospacePath;
  friend bool operator==(const FontSettings&, const FontSettings&) = default;
};

class TextEngine {
 public:
  TextEngine();
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  // Loads every style's font that `fonts` names, now, in the order of TextStyle, and empties
  // the measurement cache. Each font that cannot be read logs "Error loading specified font"
  // with its path and why, every time, and its style keeps the built-in font; so does a style
  // without a path.
  void setFonts(const FontSettings& fonts);
  // Empties the measurement cache; the fonts stay until they are set again.
  void clearCaches();

  // Rows are split at line feeds only: width is the widest row, height all rows.
  TextMetrics measure(std::string_view text, float size, TextStyle style);

  // The text rasterised at `size` x `scale` into an image of the measured size x `scale`
  // (each side rounded half away from zero), baseline at height - ceil(descent in pixels),
  // pen positions kept to a quarter pixel, 8-bit coverage in `color`, premultiplied.
  Image render(std::string_view text, float size, TextStyle style, float scale, Color color);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sprig
