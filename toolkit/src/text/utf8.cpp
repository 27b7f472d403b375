#include "text/utf8.h"

#include <cstdint>

namespace sprig {
namespace {

struct LeadByte {
  std::size_t length;                  // 0 when the byte cannot start a sequence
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

Utf8Character firstUtf8Character(std::string_view text) {
  const auto lead = static_cast<std::uint8_t>(text[0]);
  const LeadByte kind = classify(lead);
  if (kind.length == 1) return {lead, 1, true};
  if (kind.length == 0) return {kReplacementCharacter, 1, false};
  char32_t cp = lead & (0xFF >> (kind.length + 1));
  std::size_t used = 1;
  for (; used < kind.length && used < text.size(); ++used) {
    const auto b = static_cast<std::uint8_t>(text[used]);
    const std::uint8_t low = used == 1 ? kind.secondLow : 0x80;
    const std::uint8_t high = used == 1 ? kind.secondHigh : 0xBF;
    if (b < low || b > high) break;
    cp = (cp << 6) | (b & 0x3F);
  }
  // A broken sequence is replaced as a whole; the byte that broke it starts afresh.
  if (used < kind.length) return {kReplacementCharacter, used, false};
  return {cp, used, true};
}

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const Utf8Character c = firstUtf8Character(text);
    out.push_back(c.codePoint);
    text.remove_prefix(c.length);
  }
  return out;
}

}  // namespace sprig
