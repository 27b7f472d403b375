/*
 * Checks decodeUtf8 against byte strings and the code points each must give, both well-formed and
 * broken, and checks that empty input decodes to nothing.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

namespace sprig {
namespace {

TEST(Utf8, DecodesAndReplacesEachBrokenSequenceOnce) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
  };
  // The cases build their expected text from r, so the count of r shows how many replacements a
  // broken input gives: one for each bad lead byte, or one for a whole sequence that is cut short.
  const std::u32string r(1, kReplacementCharacter);
  const Case cases[] = {
      {"ascii", "Hi!", U"Hi!"},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       U"\u00E9\u20AC\U0001F600"},
      {"limits", std::string("\x00\x7F", 2) + "\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
       std::u32string(U"\0\u007F\u07FF\uFFFF\U0010FFFF", 5)},
      {"lone continuation", "a\x80z", U"a" + r + U"z"},
      {"invalid lead bytes", "\xC0\xC1\xF5\xFF", r + r + r + r},
      {"overlong slash", "\xC0\xAF", r + r},
      {"overlong three bytes", "\xE0\x80\xAF", r + r + r},
      {"surrogate", "\xED\xA0\x80", r + r + r},
      {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
      {"cut short mid-text", "\xE2\x82z", r + U"z"},
      {"cut short at the end", "a\xF0\x9F\x98", U"a" + r},
      {"new lead inside a sequence", "\xE2\xC3\xA9", r + U"\u00E9"},
  };
  // A single loop runs every case, so each failure message carries the case's name.
  for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.name;
}

TEST(Utf8, EmptyIsEmpty) { EXPECT_TRUE(decodeUtf8("").empty()); }

}  // namespace
}  // namespace sprig
