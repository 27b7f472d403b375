// The toolkit's one reading of UTF-8. Well-formed means what Unicode says: no stray
// continuation byte, overlong form, surrogate or code point past U+10FFFF. Decoding accepts any
// bytes: each maximal ill-formed subsequence becomes one U+FFFD, as Unicode recommends, so text
// from anywhere can be measured and drawn.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sprig {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// The character `text` starts with. When its bytes are not one, `wellFormed` is false,
// `codePoint` is U+FFFD and `length` covers the maximal ill-formed subsequence (at least one
// byte). `text` is not empty.
struct Utf8Character {
  char32_t codePoint;
  std::size_t length;
  bool wellFormed;
};
Utf8Character firstUtf8Character(std::string_view text);

std::u32string decodeUtf8(std::string_view text);

}  // namespace sprig
