// UTF-8 decoding that accepts any bytes: each maximal ill-formed subsequence becomes one
// U+FFFD, as Unicode recommends, so text from anywhere can be measured and drawn.
#pragma once

#include <string>
#include <string_view>

namespace sprig {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

std::u32string decodeUtf8(std::string_view text);

}  // namespace sprig
