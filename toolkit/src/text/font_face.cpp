#include "text/font_face.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_ADVANCES_H

#include "text/fixed_point.h"
#include "text/freetype_error.h"

namespace sprig {
namespace {

// Far beyond any real font; keeps a wrong path (a disk image, say) from being read in whole.
constexpr std::uintmax_t kMaxFontFileBytes = 256u << 20;
// Real fonts keep a line within a few em. A few hundred bytes can claim a line of 200 em, and
// the greeting alone would then need an image of half a gigabyte and seconds to draw it.
constexpr int kMaxLineEms = 10;

std::uint32_t readU32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
         std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}
std::uint16_t readU16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}
std::int16_t readS16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::int16_t>(readU16(b, at));
}

constexpr std::uint32_t tag(const char (&t)[5]) {
  return std::uint32_t(std::uint8_t(t[0])) << 24 | std::uint32_t(std::uint8_t(t[1])) << 16 |
         std::uint32_t(std::uint8_t(t[2])) << 8 | std::uint8_t(t[3]);
}

// FreeType drops tables that run past the end of the file and carries on, so a truncated font
// can open and then fail glyph by glyph. Checking the table directory up front turns that
// into one clear error. Non-sfnt formats are left to FreeType.
std::string checkTableDirectory(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12) return {};
  std::size_t dir = 0;
  const std::uint32_t version = readU32(bytes, 0);
  if (version == tag("ttcf")) {
    if (bytes.size() < 16) return "font collection header cut short";
    dir = readU32(bytes, 12);
    if (dir > bytes.size() - 12) return "font collection entry past the end of the file";
  } else if (version != 0x00010000 && version != tag("true") && version != tag("OTTO")) {
    return {};
  }
  const std::size_t tables = readU16(bytes, dir + 4);
  if (dir + 12 + 16 * tables > bytes.size()) return "table directory cut short";
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t record = dir + 12 + 16 * i;
    const std::uint64_t offset = readU32(bytes, record + 8);
    const std::uint64_t length = readU32(bytes, record + 12);
    if (offset + length > bytes.size()) return "file cut short: a table runs past its end";
  }
  return {};
}

std::vector<std::uint8_t> loadTable(FT_Face face, FT_ULong tableTag) {
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, tableTag, 0, nullptr, &length) != 0 || length == 0) return {};
  std::vector<std::uint8_t> table(length);
  if (FT_Load_Sfnt_Table(face, tableTag, 0, table.data(), &length) != 0) return {};
  return table;
}

}  // namespace

FontFace::~FontFace() {
  if (face_ != nullptr) FT_Done_Face(face_);
}

FontFace::Opened FontFace::fromMemory(FT_Library library, std::span<const std::uint8_t> bytes) {
  return open(std::unique_ptr<FontFace>(new FontFace()), library, bytes);
}

FontFace::Opened FontFace::fromFile(FT_Library library, const std::string& path) {
  // The system would cut the path at the NUL and open some other file.
  if (path.find('\0') != std::string::npos) return {nullptr, "font path contains a NUL byte"};
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec) return {nullptr, path + ": " + ec.message()};
  if (!std::filesystem::is_regular_file(status)) return {nullptr, path + ": not a regular file"};
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return {nullptr, path + ": " + ec.message()};
  if (size > kMaxFontFileBytes) return {nullptr, path + ": too large for a font"};

  std::unique_ptr<FontFace> self(new FontFace());
  self->ownedBytes_.resize(static_cast<std::size_t>(size));
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(self->ownedBytes_.data()),
          static_cast<std::streamsize>(self->ownedBytes_.size()));
  if (!in || in.gcount() != static_cast<std::streamsize>(size)) {
    return {nullptr, path + ": cannot be read"};
  }
  const std::span<const std::uint8_t> bytes(self->ownedBytes_);
  Opened opened = open(std::move(self), library, bytes);
  if (!opened.face) opened.error = path + ": " + opened.error;
  return opened;
}

FontFace::Opened FontFace::open(std::unique_ptr<FontFace> self, FT_Library library,
                                std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {nullptr, "empty file"};
  if (std::string problem = checkTableDirectory(bytes); !problem.empty()) return {nullptr, problem};
  const FT_Error error = FT_New_Memory_Face(library, bytes.data(),
                                            static_cast<FT_Long>(bytes.size()), 0, &self->face_);
  if (error != 0) {
    self->face_ = nullptr;
    return {nullptr, freetypeErrorText(error)};
  }
  if (!FT_IS_SCALABLE(self->face_)) return {nullptr, "not a scalable font"};
  if (self->face_->units_per_EM == 0) return {nullptr, "no units per em"};
  // Text is placed on its image by these three; without an ascender above the baseline, a
  // descender below it and a line height, it would land off the image or vanish unreported.
  const int maxLine = kMaxLineEms * self->face_->units_per_EM;
  if (self->face_->ascender < 0 || self->face_->descender > 0 || self->face_->height <= 0 ||
      self->face_->ascender > maxLine || -self->face_->descender > maxLine ||
      self->face_->height > maxLine) {
    return {nullptr, "no usable line metrics: ascender " + std::to_string(self->face_->ascender) +
                         ", descender " + std::to_string(self->face_->descender) +
                         ", line height " + std::to_string(self->face_->height)};
  }
  if (FT_Select_Charmap(self->face_, FT_ENCODING_UNICODE) != 0) {
    return {nullptr, "no Unicode character map"};
  }
  self->readHorizontalMetrics();
  return {std::move(self), {}};
}

// TrueType places a glyph's origin at xMin - lsb; reading both from the tables keeps the
// advance independent of how FreeType scales and rounds.
void FontFace::readHorizontalMetrics() {
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
  const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HEAD));
  if (hhea == nullptr || head == nullptr) return;
  const std::vector<std::uint8_t> hmtxTable = loadTable(face_, TTAG_hmtx);
  const std::vector<std::uint8_t> locaTable = loadTable(face_, TTAG_loca);
  const std::vector<std::uint8_t> glyfTable = loadTable(face_, TTAG_glyf);
  const std::span<const std::uint8_t> hmtx(hmtxTable), loca(locaTable), glyf(glyfTable);
  const std::size_t longMetrics = std::min<std::size_t>(hhea->number_Of_HMetrics, hmtx.size() / 4);
  if (glyf.empty() || longMetrics == 0) return;

  const auto glyphs = static_cast<std::size_t>(face_->num_glyphs);
  const bool longOffsets = head->Index_To_Loc_Format != 0;
  metrics_.resize(glyphs);
  for (std::size_t g = 0; g < glyphs; ++g) {
    HorizontalMetric& m = metrics_[g];
    std::int32_t lsb = 0;
    if (g < longMetrics) {
      m.advanceWidth = readU16(hmtx, 4 * g);
      lsb = readS16(hmtx, 4 * g + 2);
    } else {
      // Glyphs past the long metrics share the last advance and list only their bearing.
      m.advanceWidth = readU16(hmtx, 4 * (longMetrics - 1));
      const std::size_t at = 4 * longMetrics + 2 * (g - longMetrics);
      if (at + 2 <= hmtx.size()) lsb = readS16(hmtx, at);
    }
    std::size_t begin = 0, end = 0;
    if (longOffsets && 4 * g + 8 <= loca.size()) {
      begin = readU32(loca, 4 * g);
      end = readU32(loca, 4 * g + 4);
    } else if (!longOffsets && 2 * g + 4 <= loca.size()) {
      begin = 2 * std::size_t{readU16(loca, 2 * g)};
      end = 2 * std::size_t{readU16(loca, 2 * g + 2)};
    }
    // A glyph without outline data has an empty bounding box at 0.
    const std::int32_t xMin =
        end > begin && begin + 10 <= glyf.size() ? readS16(glyf, begin + 2) : 0;
    m.origin = xMin - lsb;
  }
}

FT_UInt FontFace::glyphIndex(char32_t c) const { return FT_Get_Char_Index(face_, c); }

std::int64_t FontFace::advance(FT_UInt glyph, std::int64_t ppem) const {
  const int upem = unitsPerEm();
  if (glyph < metrics_.size()) {
    const HorizontalMetric& m = metrics_[glyph];
    return fixed::scale(m.origin + m.advanceWidth, ppem, upem) - fixed::scale(m.origin, ppem, upem);
  }
  // Outlines without phantom points (CFF and the like) have their origin at 0.
  FT_Fixed units = 0;
  if (FT_Get_Advance(face_, glyph, FT_LOAD_NO_SCALE, &units) != 0) return 0;
  return fixed::scale(units, ppem, upem);
}

FT_Outline* FontFace::loadOutline(FT_UInt glyph) {
  if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE) != 0) return nullptr;
  if (face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
  return &face_->glyph->outline;
}

}  // namespace sprig
