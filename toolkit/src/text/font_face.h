// One font opened with FreeType, with the horizontal metrics that exact measurement needs read
// once from the font's own tables.
#pragma once

#include <ft2build.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>
#include FT_FREETYPE_H

namespace sprig {

class FontFace {
 public:
  struct Opened {
    std::unique_ptr<FontFace> face;
    std::string error;  // why there is no face
  };

  // `bytes` must outlive the face; the built-in font's data lives as long as the program.
  static Opened fromMemory(FT_Library library, std::span<const std::uint8_t> bytes);
  // The whole file is read in and kept by the face, so a later change to the file on disk
  // cannot confuse FreeType.
  static Opened fromFile(FT_Library library, const std::string& path);

  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // 0 when the font has no glyph for `c`.
  FT_UInt glyphIndex(char32_t c) const;

  // The advance in 26.6 at `ppem` (26.6): the distance between the glyph's two horizontal
  // phantom points, each scaled from font units on its own with rounding half away from zero.
  std::int64_t advance(FT_UInt glyph, std::int64_t ppem) const;

  // Font units.
  int unitsPerEm() const { return face_->units_per_EM; }
  int ascender() const { return face_->ascender; }
  int descender() const { return face_->descender; }
  int lineHeight() const { return face_->height; }  // ascender - descender + line gap

  // The glyph's outline in font units, its origin at (0, 0), unhinted; nullptr when FreeType
  // cannot load it. Valid until the next call.
  FT_Outline* loadOutline(FT_UInt glyph);

  FT_Face handle() const { return face_; }

 private:
  // Phantom points in font units: the origin and the origin plus the advance width.
  struct HorizontalMetric {
    std::int32_t origin = 0;
    std::int32_t advanceWidth = 0;
  };

  FontFace() = default;
  static Opened open(std::unique_ptr<FontFace> self, FT_Library library,
                     std::span<const std::uint8_t> bytes);
  void readHorizontalMetrics();

  FT_Face face_ = nullptr;
  std::vector<std::uint8_t> ownedBytes_;
  std::vector<HorizontalMetric> metrics_;  // empty for fonts without TrueType outlines
};

}  // namespace sprig
