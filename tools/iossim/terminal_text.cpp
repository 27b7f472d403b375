#include "terminal_text.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace iossim {

namespace {

// One piece of the visible text: what it shows, and how many bytes of the input it stands for.
struct Piece {
  std::string shown;
  std::size_t from;  // where in the input it starts
};

std::string hexEscape(const char* form, unsigned value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, form, value);
  return buffer;
}

// The length of the valid UTF-8 sequence at `text[at]`, or 0 when there is none (a stray
// continuation byte, a truncated or overlong sequence, a surrogate, beyond U+10FFFF).
std::size_t utf8Length(std::string_view text, std::size_t at, std::uint32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  std::size_t length;
  std::uint32_t min;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, min = 0x80, code = lead & 0x1fu;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, min = 0x800, code = lead & 0x0fu;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, min = 0x10000, code = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xc0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3fu);
  }
  if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return length;
}

std::vector<Piece> pieces(std::string_view text) {
  std::vector<Piece> out;
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<std::uint8_t>(text[at]);
    if (c >= 0x20 && c < 0x7f) {
      // A run of printable ASCII is one piece per byte; cheap enough for the lengths printed.
      out.push_back({std::string(1, static_cast<char>(c)), at});
      ++at;
      continue;
    }
    switch (c) {
      case 0x1b: out.push_back({"\\e", at}); ++at; continue;
      case 0x00: out.push_back({"\\0", at}); ++at; continue;
      case '\t': out.push_back({"\\t", at}); ++at; continue;
      case '\n': out.push_back({"\\n", at}); ++at; continue;
      case '\r': out.push_back({"\\r", at}); ++at; continue;
      default: break;
    }
    if (c < 0x80) {  // the other C0 controls, and DEL
      out.push_back({hexEscape("\\x%02x", c), at});
      ++at;
      continue;
    }
    std::uint32_t code = 0;
    const std::size_t length = utf8Length(text, at, code);
    if (length == 0) {
      out.push_back({hexEscape("\\x%02x", c), at});
      ++at;
    } else if (code <= 0x9f) {  // C1 controls: CSI, OSC and the like in one character
      out.push_back({hexEscape("\\u%04x", code), at});
      at += length;
    } else {
      out.push_back({std::string(text.substr(at, length)), at});
      at += length;
    }
  }
  return out;
}

std::string markFor(std::size_t left) { return " [... " + std::to_string(left) + " more bytes]"; }

}  // namespace

std::string visibleText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const Piece& p : pieces(text)) shown += p.shown;
  return shown;
}

std::string terminalText(std::string_view text, std::size_t limit) {
  // Only the first `limit` bytes can be shown: the rest is counted, not escaped.
  const std::string_view head = text.substr(0, limit + 4);
  const std::vector<Piece> all = pieces(head);
  std::size_t total = 0;
  for (const Piece& p : all) total += p.shown.size();
  if (total <= limit && head.size() == text.size()) {
    std::string shown;
    for (const Piece& p : all) shown += p.shown;
    return shown;
  }
  // Pieces are kept while they and the mark for what follows them fit.
  std::string shown;
  std::size_t i = 0;
  for (; i < all.size(); ++i) {
    const std::size_t next = i + 1 < all.size() ? all[i + 1].from : head.size();
    if (shown.size() + all[i].shown.size() + markFor(text.size() - next).size() > limit) break;
    shown += all[i].shown;
  }
  const std::size_t kept = i < all.size() ? all[i].from : head.size();
  return shown + markFor(text.size() - kept);
}

}  // namespace iossim
