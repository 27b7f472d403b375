// The built-in font (Noto Sans Regular), linked into the binary by embedded_font.S.
#pragma once

#include <cstdint>
#include <span>

extern "C" {
extern const std::uint8_t sprig_builtin_font_begin[];
extern const std::uint8_t sprig_builtin_font_end[];
}

namespace sprig {

inline std::span<const std::uint8_t> builtinFontData() {
  return {sprig_builtin_font_begin, sprig_builtin_font_end};
}

}  // namespace sprig
