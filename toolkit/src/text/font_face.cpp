#include "text/font_face.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_ADVANCES_H

#include "text/fixed_point.h"
#include "text/freetype_error.h"

namespace sprig {
namespace {

// Far beyond any real font. FreeType reads some tables whole (the character map, the kerning
// table), and this bounds what a file claiming huge ones can make it read.
constexpr std::uint64_t kMaxFontFileBytes = 256u << 20;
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

// Fills `out` from `offset` of the font's data; false when the data ends first.
using ReadAt = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> out)>;

// FreeType drops tables that run past the end of the file and carries on, so a truncated font
// can open and then fail glyph by glyph. Checking the table directory up front turns that
// into one clear error. Non-sfnt formats are left to FreeType.
std::string checkTableDirectory(std::uint64_t size, const ReadAt& readAt) {
  if (size < 12) return {};
  std::uint8_t header[16];
  if (!readAt(0, {header, 12})) return "cannot be read";
  std::uint64_t dir = 0;
  const std::uint32_t version = readU32(header, 0);
  if (version == tag("ttcf")) {
    if (size < 16) return "font collection header cut short";
    if (!readAt(0, {header, 16})) return "cannot be read";
    dir = readU32(header, 12);
    if (dir > size - 12) return "font collection entry past the end of the file";
    if (!readAt(dir, {header, 12})) return "cannot be read";
  } else if (version != 0x00010000 && version != tag("true") && version != tag("OTTO")) {
    return {};
  }
  const std::size_t tables = readU16(header, 4);
  if (dir + 12 + 16 * tables > size) return "table directory cut short";
  std::vector<std::uint8_t> records(16 * tables);
  if (!readAt(dir + 12, records)) return "cannot be read";
  for (std::size_t i = 0; i < tables; ++i) {
    const std::uint64_t offset = readU32(records, 16 * i + 8);
    const std::uint64_t length = readU32(records, 16 * i + 12);
    if (offset + length > size) return "file cut short: a table runs past its end";
  }
  return {};
}

// As much of `out` from `offset` of the file as there is, up to its end or an error.
std::size_t readFully(int fd, std::uint64_t offset, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got =
        ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::vector<std::uint8_t> loadTable(FT_Face face, FT_ULong tableTag) {
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, tableTag, 0, nullptr, &length) != 0 || length == 0) return {};
  std::vector<std::uint8_t> table(length);
  if (FT_Load_Sfnt_Table(face, tableTag, 0, table.data(), &length) != 0) return {};
  return table;
}

std::string systemError(const std::string& path) { return path + ": " + std::strerror(errno); }

}  // namespace

FontFace::~FontFace() {
  if (face_ != nullptr) FT_Done_Face(face_);
  if (fd_ >= 0) ::close(fd_);
}

FontFace::Opened FontFace::fromMemory(FT_Library library, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {nullptr, "empty file"};
  const std::string problem =
      checkTableDirectory(bytes.size(), [bytes](std::uint64_t offset, std::span<std::uint8_t> out) {
        if (offset > bytes.size() || out.size() > bytes.size() - offset) return false;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
        return true;
      });
  if (!problem.empty()) return {nullptr, problem};
  FT_Open_Args args{};
  args.flags = FT_OPEN_MEMORY;
  args.memory_base = bytes.data();
  args.memory_size = static_cast<FT_Long>(bytes.size());
  return open(std::unique_ptr<FontFace>(new FontFace()), library, args);
}

FontFace::Opened FontFace::fromFile(FT_Library library, const std::string& path) {
  // The system would cut the path at the NUL and open some other file.
  if (path.find('\0') != std::string::npos) return {nullptr, "font path contains a NUL byte"};
  // Looked at before it is opened: opening a device or a FIFO can block or do something.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {nullptr, systemError(path)};
  if (!S_ISREG(info.st_mode)) return {nullptr, path + ": not a regular file"};

  std::unique_ptr<FontFace> self(new FontFace());
  // Non-blocking, should a FIFO have taken the file's place since.
  self->fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (self->fd_ < 0) return {nullptr, systemError(path)};
  if (::fstat(self->fd_, &info) != 0) return {nullptr, systemError(path)};
  if (!S_ISREG(info.st_mode)) return {nullptr, path + ": not a regular file"};
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size == 0) return {nullptr, path + ": empty file"};
  if (size > kMaxFontFileBytes) return {nullptr, path + ": too large for a font"};

  const int fd = self->fd_;
  if (std::string problem =
          checkTableDirectory(size,
                              [fd](std::uint64_t offset, std::span<std::uint8_t> out) {
                                return readFully(fd, offset, out) == out.size();
                              });
      !problem.empty()) {
    return {nullptr, path + ": " + problem};
  }
  self->stream_.descriptor.pointer = self.get();
  self->stream_.size = static_cast<unsigned long>(size);
  self->stream_.read = [](FT_Stream stream, unsigned long offset, unsigned char* buffer,
                          unsigned long count) {
    return static_cast<FontFace*>(stream->descriptor.pointer)->readFile(offset, buffer, count);
  };
  // No close: the face owns the descriptor and closes it after FreeType is done with it.
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &self->stream_;
  Opened opened = open(std::move(self), library, args);
  if (!opened.face) opened.error = path + ": " + opened.error;
  return opened;
}

FontFace::Opened FontFace::open(std::unique_ptr<FontFace> self, FT_Library library,
                                const FT_Open_Args& args) {
  if (const FT_Error error = FT_Open_Face(library, &args, 0, &self->face_); error != 0) {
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
// advance independent of how FreeType scales and rounds. The metrics and locations are small
// and read at once; xMin is read from the glyph's data when the glyph is first measured.
void FontFace::readHorizontalMetrics() {
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
  const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HEAD));
  if (hhea == nullptr || head == nullptr) return;
  if (FT_Load_Sfnt_Table(face_, TTAG_glyf, 0, nullptr, &glyfLength_) != 0) glyfLength_ = 0;
  std::vector<std::uint8_t> hmtx = loadTable(face_, TTAG_hmtx);
  const std::size_t longMetrics = std::min<std::size_t>(hhea->number_Of_HMetrics, hmtx.size() / 4);
  if (glyfLength_ == 0 || longMetrics == 0) return;
  hmtx_ = std::move(hmtx);
  loca_ = loadTable(face_, TTAG_loca);
  longMetrics_ = longMetrics;
  longOffsets_ = head->Index_To_Loc_Format != 0;
}

std::int32_t FontFace::origin(FT_UInt glyph) {
  if (const auto found = origins_.find(glyph); found != origins_.end()) return found->second;
  const std::span<const std::uint8_t> hmtx(hmtx_), loca(loca_);
  std::int32_t lsb = 0;
  if (glyph < longMetrics_) {
    lsb = readS16(hmtx, 4 * std::size_t{glyph} + 2);
  } else {
    // Glyphs past the long metrics list only their bearing.
    const std::size_t at = 4 * longMetrics_ + 2 * (glyph - longMetrics_);
    if (at + 2 <= hmtx.size()) lsb = readS16(hmtx, at);
  }
  std::size_t begin = 0, end = 0;
  if (longOffsets_ && 4 * std::size_t{glyph} + 8 <= loca.size()) {
    begin = readU32(loca, 4 * std::size_t{glyph});
    end = readU32(loca, 4 * std::size_t{glyph} + 4);
  } else if (!longOffsets_ && 2 * std::size_t{glyph} + 4 <= loca.size()) {
    begin = 2 * std::size_t{readU16(loca, 2 * std::size_t{glyph})};
    end = 2 * std::size_t{readU16(loca, 2 * std::size_t{glyph} + 2)};
  }
  // A glyph without outline data has an empty bounding box at 0; xMin follows the contour count.
  std::int32_t xMin = 0;
  std::uint8_t bytes[2];
  FT_ULong length = sizeof bytes;
  if (end > begin && begin + 10 <= glyfLength_ &&
      FT_Load_Sfnt_Table(face_, TTAG_glyf, static_cast<FT_Long>(begin + 2), bytes, &length) == 0) {
    xMin = readS16(bytes, 0);
  }
  const std::int32_t value = xMin - lsb;
  origins_.emplace(glyph, value);
  return value;
}

unsigned long FontFace::readFile(unsigned long offset, unsigned char* buffer, unsigned long count) {
  // A count of 0 asks whether `offset` can be sought to; the end of the file can.
  if (count == 0) return offset > stream_.size ? 1 : 0;
  if (offset >= windowAt_ && offset - windowAt_ + count <= window_.size()) {
    std::copy_n(window_.begin() + static_cast<std::ptrdiff_t>(offset - windowAt_), count, buffer);
    return count;
  }
  if (count >= kWindowBytes) return readFully(fd_, offset, {buffer, count});
  window_.resize(kWindowBytes);
  window_.resize(readFully(fd_, offset, window_));
  windowAt_ = offset;
  // FreeType takes a short read for an error.
  const std::size_t got = std::min<std::size_t>(count, window_.size());
  std::copy_n(window_.begin(), got, buffer);
  return got;
}

FT_UInt FontFace::glyphIndex(char32_t c) const { return FT_Get_Char_Index(face_, c); }

std::int64_t FontFace::advance(FT_UInt glyph, std::int64_t ppem) {
  const int upem = unitsPerEm();
  if (!hmtx_.empty() && glyph < static_cast<FT_UInt>(face_->num_glyphs)) {
    const std::span<const std::uint8_t> hmtx(hmtx_);
    // Glyphs past the long metrics share the last advance.
    const std::int32_t advanceWidth =
        readU16(hmtx, 4 * (std::min<std::size_t>(glyph, longMetrics_ - 1)));
    const std::int32_t at = origin(glyph);
    return fixed::scale(at + advanceWidth, ppem, upem) - fixed::scale(at, ppem, upem);
  }
  // Outlines without phantom points (CFF and the like) have their origin at 0.
  FT_Fixed units = 0;
  if (FT_Get_Advance(face_, glyph, FT_LOAD_NO_SCALE, &units) != 0) return 0;
  return fixed::scale(units, ppem, upem);
}

std::int64_t FontFace::kerning(FT_UInt left, FT_UInt right, std::int64_t ppem) const {
  if (!FT_HAS_KERNING(face_)) return 0;
  FT_Vector units{};
  if (FT_Get_Kerning(face_, left, right, FT_KERNING_UNSCALED, &units) != 0) return 0;
  return fixed::scale(units.x, ppem, unitsPerEm());
}

FT_Outline* FontFace::loadOutline(FT_UInt glyph) {
  if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE) != 0) return nullptr;
  if (face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
  return &face_->glyph->outline;
}

}  // namespace sprig
