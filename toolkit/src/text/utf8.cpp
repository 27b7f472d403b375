#include "text/utf8.h"

#include <cstddef>
#include <cstdint>

namespace sprig {
namespace {

struct LeadByte {
  int length;                          // 0 when the byte cannot start a sequence
  std::uint8_t secondLow, secondHigh;  // the range the next byte must fall in
};

// The second byte's range is what rules out overlong forms, surrogates and values past
// U+10FFFF; every later byte is a plain continuation byte.
LeadByte classify(std::uint8_t b) {
  if (b < 0x80) return {1, 0, 0};
  if (b < 0xC2) return {0, 0, 0};
  if (b < 0xE0) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b < 0xF0) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b < 0xF4) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    const LeadByte kind = classify(lead);
    if (kind.length == 1) {
      out.push_back(lead);
      ++i;
      continue;
    }
    if (kind.length == 0) {
      out.push_back(kReplacementCharacter);
      ++i;
      continue;
    }
    char32_t cp = lead & (0xFF >> (kind.length + 1));
    std::size_t used = 1;
    for (; used < static_cast<std::size_t>(kind.length) && i + used < text.size(); ++used) {
      const auto b = static_cast<std::uint8_t>(text[i + used]);
      const std::uint8_t low = used == 1 ? kind.secondLow : 0x80;
      const std::uint8_t high = used == 1 ? kind.secondHigh : 0xBF;
      if (b < low || b > high) break;
      cp = (cp << 6) | (b & 0x3F);
    }
    // A broken sequence is replaced as a whole; the byte that broke it starts afresh.
    out.push_back(used == static_cast<std::size_t>(kind.length) ? cp : kReplacementCharacter);
    i += used;
  }
  return out;
}

}  // namespace sprig
