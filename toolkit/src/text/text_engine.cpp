/*
 * Measures and draws text with FreeType. A TextEngine owns the library, the built-in font and the
 * fonts the settings name by style, and falls back to the built-in font glyph by glyph. Measuring
 * and drawing share one layout pass that advances a 26.6 pen by integer advances and kerning.
 * Measurements are cached by text, size and style. Drawing sizes a CoverageCanvas from the
 * measurement, then scales each outline itself and scan converts it there.
 */
#include "text/text_engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "error_log.h"
#include "text/coverage_canvas.h"
#include "text/embedded_font.h"
#include "text/fixed_point.h"
#include "text/font_face.h"
#include "text/freetype_error.h"
#include "text/utf8.h"

namespace sprig {
namespace {

// One font slot per TextStyle value, indexed by the enum's value; faceFor gives any value at or
// past this the built-in font.
constexpr std::size_t kStyles = 5;

// A text size beyond this is a mistake, not a label; it also keeps every figure far from
// overflowing.
constexpr float kMaxTextSize = 10000.0f;
// Larger than any texture a GPU takes, and than any screen.
constexpr int kMaxImageSide = 16384;
// Reaching this empties the whole cache rather than evicting entries one by one.
constexpr std::size_t kMaxCachedMeasurements = 4096;

// The search resumes after the inserted text, so a replacement containing `from` is not replaced
// again; "Sans-Regular.ttf" with "Bold" becomes "Sans-Bold.ttf".
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string styleWord(TextStyle style) {
  switch (style) {
    case TextStyle::Bold:
      return "Bold";
    case TextStyle::Italic:
      return "Italic";
    case TextStyle::BoldItalic:
      return "BoldItalic";
    default:
      return "Regular";
  }
}

// Refuses NaN, infinities, zero, negative sizes and sizes above kMaxTextSize.
bool validSize(float size) { return std::isfinite(size) && size > 0 && size <= kMaxTextSize; }

std::int32_t clampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Units x scale in pixels, halves away from zero.
std::int64_t scaledPixels(std::int32_t units26_6, double scale) {
  // For example, 1300 (20.3125 px) at scale 2 is 40.625, which rounds to 41.
  return static_cast<std::int64_t>(std::round(units26_6 / 64.0 * scale));
}

// Throws when FreeType cannot start, so an Impl never holds a library that failed to start.
class FreeTypeLibrary {
 public:
  FreeTypeLibrary() {
    if (const FT_Error error = FT_Init_FreeType(&library_); error != 0) {
      throw std::runtime_error("cannot start FreeType: " + freetypeErrorText(error));
    }
  }
  ~FreeTypeLibrary() { FT_Done_FreeType(library_); }
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
  FT_Library get() const { return library_; }

 private:
  FT_Library library_ = nullptr;
};

// The face is not owned: it is either a style's font or the built-in one.
struct Glyph {
  FontFace* face;
  FT_UInt index;
};

// penX is taken after kerning and before the glyph's own advance; row counts from 0.
struct PlacedGlyph {
  Glyph glyph;
  std::int64_t penX;  // 26.6
  std::size_t row;
};

// rows starts at 1, so empty text still measures as one row.
struct Layout {
  std::int64_t widestRow = 0;  // 26.6
  std::size_t rows = 1;
  std::vector<PlacedGlyph> glyphs;  // only when asked for
};

}  // namespace

// The library is declared first, so it is destroyed last, after every face opened with it.
struct TextEngine::Impl {
  FreeTypeLibrary library;
  std::unique_ptr<FontFace> builtin;
  // The fonts the settings name, by style; none where the built-in font stands in.
  std::array<std::unique_ptr<FontFace>, kStyles> fonts;
  std::map<std::tuple<std::string, float, int>, TextMetrics> measured;

  Impl() {
    FontFace::Opened opened = FontFace::fromMemory(library.get(), builtinFontData());
    if (!opened.face) throw std::runtime_error("built-in font unusable: " + opened.error);
    builtin = std::move(opened.face);
  }

  // With regularPath "/f/Sans-Regular.ttf", Italic gives "/f/Sans-Italic.ttf". A path without
  // "Regular" leaves every non-monospace style on the same file. An empty path leaves the slot to
  // the built-in font.
  static std::string pathFor(const FontSettings& settings, TextStyle style) {
    if (style == TextStyle::Monospace) return settings.monospacePath;
    if (settings.regularPath.empty()) return {};
    return replaceAll(settings.regularPath, "Regular", styleWord(style));
  }

  // Every slot is cleared first, so a font that fails to open is logged and the built-in font
  // stands in. Cached measurements are dropped because they depend on the fonts.
  void setFonts(const FontSettings& settings) {
    for (std::size_t slot = 0; slot < kStyles; ++slot) {
      fonts[slot].reset();
      const std::string path = pathFor(settings, static_cast<TextStyle>(slot));
      if (path.empty()) continue;
      FontFace::Opened opened = FontFace::fromFile(library.get(), path);
      if (opened.face) {
        fonts[slot] = std::move(opened.face);
      } else {
        logError("Error loading specified font", opened.error);
      }
    }
    measured.clear();
  }

  FontFace& faceFor(TextStyle style) {
    const auto slot = static_cast<std::size_t>(style);
    return slot < kStyles && fonts[slot] ? *fonts[slot] : *builtin;
  }

  // The built-in font stands in for any character the style's font lacks.
  Glyph glyphFor(FontFace& face, char32_t c) const {
    // The built-in font's answer is final even when it is 0, its missing-glyph index.
    if (const FT_UInt index = face.glyphIndex(c); index != 0 || &face == builtin.get()) {
      return {&face, index};
    }
    return {builtin.get(), builtin->glyphIndex(c)};
  }

  Layout layOut(std::u32string_view text, FontFace& face, std::int64_t ppem, bool keepGlyphs) {
    const Glyph space = glyphFor(face, U' ');
    // A tab stop is four space advances. With a space of 320, a pen at 1500 moves to (1500 / 1280
    // + 1) × 1280 = 2560, and a pen exactly on 1280 also moves on to 2560. At a tab stop of 0, a
    // tab only breaks kerning.
    const std::int64_t tabStop = 4 * space.face->advance(space.index, ppem);
    Layout layout;
    std::int64_t pen = 0;
    // Kerning applies between neighbouring glyphs of one font; a row break or a tab parts them.
    std::optional<Glyph> previous;
    for (const char32_t c : text) {
      if (c == U'\n') {
        layout.widestRow = std::max(layout.widestRow, pen);
        ++layout.rows;
        pen = 0;
        previous.reset();
      } else if (c == U'\t') {
        if (tabStop > 0) pen = (pen / tabStop + 1) * tabStop;
        previous.reset();
      } else {
        const Glyph glyph = glyphFor(face, c);
        // Pairs from different fonts get no kerning, since each font's table only knows its own
        // glyph indices.
        if (previous && previous->face == glyph.face) {
          pen += glyph.face->kerning(previous->index, glyph.index, ppem);
        }
        if (keepGlyphs) layout.glyphs.push_back({glyph, pen, layout.rows - 1});
        pen += glyph.face->advance(glyph.index, ppem);
        previous = glyph;
      }
    }
    // Counts the last row, which no newline closes.
    layout.widestRow = std::max(layout.widestRow, pen);
    return layout;
  }

  TextMetrics measure(std::string_view text, float size, TextStyle style) {
    if (!validSize(size)) {
      logError("Invalid text size", std::to_string(size));
      return {};
    }
    // The size is part of the key as a float, so sizes that differ by any fraction are cached
    // separately.
    auto key = std::make_tuple(std::string(text), size, static_cast<int>(style));
    if (const auto found = measured.find(key); found != measured.end()) return found->second;

    FontFace& face = faceFor(style);
    const std::int64_t ppem = fixed::ppemForSize(size);
    const Layout layout = layOut(decodeUtf8(text), face, ppem, false);
    const int upem = face.unitsPerEm();
    // Rounded up to 1/64 pixel. At size 12 the ppem is 832, so a line height of 1362 units at 1000
    // units per em gives ceil(1133.18) = 1134.
    const std::int64_t lineHeight = fixed::divCeil(std::int64_t{face.lineHeight()} * ppem, upem);
    TextMetrics metrics;
    metrics.width = clampToInt32(layout.widestRow);
    // All four metrics are 26.6 values.
    metrics.height = clampToInt32(lineHeight * static_cast<std::int64_t>(layout.rows));
    metrics.ascent = clampToInt32(fixed::divCeil(std::int64_t{face.ascender()} * ppem, upem));
    metrics.descent = clampToInt32(fixed::divCeil(-std::int64_t{face.descender()} * ppem, upem));
    // Text that changes all the time (a counter, say) must not grow the cache for ever.
    if (measured.size() >= kMaxCachedMeasurements) measured.clear();
    measured.emplace(std::move(key), metrics);
    return metrics;
  }

  Image render(std::string_view text, float size, TextStyle style, float scale, Color color) {
    if (!std::isfinite(scale) || scale <= 0) {
      logError("Invalid text scale", std::to_string(scale));
      return {};
    }
    const TextMetrics metrics = measure(text, size, style);
    // A refused size measures as all zeros.
    if (metrics.height <= 0) return {};  // a refused size, or a font without height
    // The image size comes from the measurement at the unscaled size, multiplied by scale. The
    // glyphs are laid out at the scaled size, so the canvas may clip any that run slightly past
    // it.
    const std::int64_t width = scaledPixels(metrics.width, scale);
    const std::int64_t height = scaledPixels(metrics.height, scale);
    if (width > kMaxImageSide || height > kMaxImageSide) {
      logError("Text image too large",
               std::to_string(width) + " x " + std::to_string(height) + " pixels");
      return {};
    }

    FontFace& face = faceFor(style);
    // For size 12 at scale 2 this is floor(0.5 + 1664) = 1664.
    const std::int64_t ppem = fixed::ppemForSize(double{size} * scale);
    const int upem = face.unitsPerEm();
    const std::u32string decoded = decodeUtf8(text);
    const Layout layout = layOut(decoded, face, ppem, true);
    const auto rows = static_cast<std::int64_t>(layout.rows);

    // The first row's baseline sits where a one-row image of this text would have it; each
    // further row is one line (at the drawing size, to whole pixels) lower.
    const std::int64_t descent = fixed::divCeil(-std::int64_t{face.descender()} * ppem, upem);
    const std::int64_t lineHeight = fixed::divCeil(std::int64_t{face.lineHeight()} * ppem, upem);
    // One row's height is scaled to pixels, and the descent at the drawing size is subtracted in
    // whole pixels. For example, 1134 at scale 2 rounds to 35, and a descent of 488 rounds up to 8
    // px, so the first baseline is row 27.
    const std::int64_t firstBaseline =
        scaledPixels(static_cast<std::int32_t>(metrics.height / rows), scale) -
        fixed::ceilPixels(descent);

    CoverageCanvas canvas(static_cast<int>(width), static_cast<int>(height));
    for (const PlacedGlyph& placed : layout.glyphs) {
      FontFace& glyphFace = *placed.glyph.face;
      FT_Outline* outline = glyphFace.loadOutline(placed.glyph.index);
      if (outline == nullptr) {
        logError("Error drawing text",
                 "glyph " + std::to_string(placed.glyph.index) + " cannot be loaded from its font");
        continue;
      }
      // Pen positions are snapped to quarter pixels: 1000 becomes 63 × 16 = 1008.
      const std::int64_t pen = fixed::roundTo(placed.penX, 16);
      const int glyphUpem = glyphFace.unitsPerEm();
      // Each outline is scaled by its own face's units per em, since a fallback glyph's font may
      // differ from the style's font.
      for (FT_Vector& p : std::span(outline->points, static_cast<std::size_t>(outline->n_points))) {
        p.x = fixed::scale(p.x, ppem, glyphUpem) + pen;
        p.y = fixed::scale(p.y, ppem, glyphUpem);
      }
      const std::int64_t baseline =
          firstBaseline + fixed::divRound(static_cast<std::int64_t>(placed.row) * lineHeight, 64);
      canvas.fill(library.get(), *outline, static_cast<int>(baseline));
    }
    return canvas.toImage(color);
  }
};

// Throws when FreeType cannot start or the built-in font cannot be opened.
TextEngine::TextEngine() : impl_(std::make_unique<Impl>()) {}
TextEngine::~TextEngine() = default;

void TextEngine::setFonts(const FontSettings& fonts) { impl_->setFonts(fonts); }

// Only measurements are dropped; the fonts and the origins they have read are kept.
void TextEngine::clearCaches() { impl_->measured.clear(); }

TextMetrics TextEngine::measure(std::string_view text, float size, TextStyle style) {
  return impl_->measure(text, size, style);
}

Image TextEngine::render(std::string_view text, float size, TextStyle style, float scale,
                         Color color) {
  return impl_->render(text, size, style, scale, color);
}

}  // namespace sprig
