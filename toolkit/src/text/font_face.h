// One font opened with FreeType, with the horizontal metrics that exact measurement needs read
// from the font's own tables.
//
// A font file is not read in: FreeType reads it through a descriptor as it needs it, which is
// the tables it parses at opening and each glyph's data when that glyph is loaded. A file that
// is not a font is refused after its first bytes, and a large font costs only what is used of
// it. The descriptor keeps the file open: a file renamed over it meanwhile does not change the
// face; one rewritten in place may show wrong or missing glyphs until the fonts are loaded
// again, and nothing is read past the size it had when it was opened.
#pragma once

#include <ft2build.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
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
  // Errors name the path.
  static Opened fromFile(FT_Library library, const std::string& path);

  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // 0 when the font has no glyph for `c`.
  FT_UInt glyphIndex(char32_t c) const;

  // The advance in 26.6 at `ppem` (26.6): the distance between the glyph's two horizontal
  // phantom points, each scaled from font units on its own with rounding half away from zero.
  std::int64_t advance(FT_UInt glyph, std::int64_t ppem);
  // The legacy kerning table's value for the pair in 26.6 at `ppem`, scaled from font units as
  // an advance is; 0 without such a table or pair.
  std::int64_t kerning(FT_UInt left, FT_UInt right, std::int64_t ppem) const;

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
  FontFace() = default;
  // Opens the face FreeType is given in `args` and checks that text can be laid out with it.
  static Opened open(std::unique_ptr<FontFace> self, FT_Library library, const FT_Open_Args& args);
  void readHorizontalMetrics();
  // The glyph's origin in font units, as TrueType places it: xMin - lsb.
  std::int32_t origin(FT_UInt glyph);
  // FreeType's reads of a font file. It reads field by field, a few bytes at a time; a window
  // of the file read ahead makes one system call of many.
  unsigned long readFile(unsigned long offset, unsigned char* buffer, unsigned long count);

  static constexpr std::size_t kWindowBytes = 8192;

  FT_Face face_ = nullptr;
  int fd_ = -1;  // a font file's, read by FreeType through `stream_`
  FT_StreamRec stream_{};
  std::vector<unsigned char> window_;
  std::uint64_t windowAt_ = 0;
  // TrueType's horizontal metrics and glyph locations; empty for fonts without TrueType
  // outlines. The glyph data itself is read glyph by glyph.
  std::vector<std::uint8_t> hmtx_, loca_;
  std::size_t longMetrics_ = 0;
  bool longOffsets_ = false;
  FT_ULong glyfLength_ = 0;
  std::unordered_map<FT_UInt, std::int32_t> origins_;
};

}  // namespace sprig
