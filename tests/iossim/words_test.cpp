// Texts from outside on their way to a terminal, and the "did you mean" of mistyped words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suggestions.h"
#include "terminal_text.h"

namespace iossim {
namespace {

using namespace std::string_literals;

struct Shown {
  std::string text;
  std::string visible;
};

// What a terminal would obey is shown; what it only prints stays.
const Shown kShown[] = {
    {"plain words, (parentheses) and \"quotes\"", "plain words, (parentheses) and \"quotes\""},
    {"\x1b]0;owned\x07\x1b[2J", "\\e]0;owned\\x07\\e[2J"},
    {"cut\0here"s, "cut\\0here"},
    {"two\nlines\r\tand a tab", "two\\nlines\\r\\tand a tab"},
    {"\x7f\x01", "\\x7f\\x01"},
    {"C1 CSI \xc2\x9b" "31m", "C1 CSI \\u009b31m"},  // U+009B, a CSI in one character
    {"stray \x9b" "31m", "stray \\x9b31m"},           // the same byte, not UTF-8
    {"caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x98\x80"},
    {"overlong \xc0\xaf, surrogate \xed\xa0\x80, cut \xe2\x9c", "overlong \\xc0\\xaf, surrogate \\xed\\xa0\\x80, cut \\xe2\\x9c"},
    {"a path\\with\\backslashes", "a path\\with\\backslashes"},
};

TEST(TerminalText, ControlCharactersAndEscapesAreShownNotObeyed) {
  for (const Shown& s : kShown) {
    SCOPED_TRACE(s.visible);
    EXPECT_EQ(visibleText(s.text), s.visible);
    // Escaping what is escaped changes nothing, so a message may pass through it twice.
    EXPECT_EQ(visibleText(s.visible), s.visible);
    for (char c : visibleText(s.text)) {
      const auto b = static_cast<unsigned char>(c);
      EXPECT_FALSE(b < 0x20 || b == 0x7f) << "control byte " << int(b);
    }
  }
}

TEST(TerminalText, ALongTextIsCutWithAMarkWithinItsLimit) {
  const std::string mib(1 << 20, 'x');
  const std::string cut = terminalText(mib, 300);
  EXPECT_LE(cut.size(), 300u);
  EXPECT_EQ(cut.substr(0, 250), std::string(250, 'x'));
  const std::string mark = " [... " + std::to_string(mib.size() - cut.find(' ')) + " more bytes]";
  EXPECT_EQ(cut.substr(cut.find(' ')), mark);
  EXPECT_EQ(terminalText(cut, 300), cut) << "cut twice is cut once";
  EXPECT_EQ(terminalText(std::string(300, 'y'), 300), std::string(300, 'y')) << "at the limit";

  // Never inside an escape or a character: each is kept whole or left out.
  for (const std::string& unit : {"\x1b"s, "\xe2\x9c\x93"s, "\x01"s}) {
    std::string many;
    for (int i = 0; i < 200; ++i) many += unit;
    const std::string shown = terminalText(many, 100);
    EXPECT_LE(shown.size(), 100u);
    const std::string kept = shown.substr(0, shown.find(" [... "));
    EXPECT_EQ(visibleText(kept), kept);
    EXPECT_EQ(kept.size() % visibleText(unit).size(), 0u) << kept;
  }
}

struct Typo {
  std::string word;
  std::string meant;  // empty: nothing is close enough
};

TEST(Suggestions, TheClosestValidWordWhenItIsClose) {
  const std::vector<std::string> words = {"list",   "boot", "run",       "ui",
                                          "rotate", "home", "launch",    "io",
                                          "status", "help", "screenshot", "--system-bars"};
  const Typo table[] = {
      {"rotat", "rotate"},           // a letter dropped
      {"roatte", "rotate"},          // two neighbours swapped
      {"stauts", "status"},          // swapped
      {"lst", "list"},               {"bot", "boot"},
      {"sreenshot", "screenshot"},   {"--sytem-bars", "--system-bars"},
      {"--system-bar", "--system-bars"},
      {"frobnicate", ""},            // far from everything
      {"x", ""},                     // one letter is too little to guess from
      {"status", ""},                // valid: nothing to suggest
      {std::string(100000, 'r'), ""},
  };
  for (const Typo& t : table) {
    SCOPED_TRACE(t.word.substr(0, 20));
    auto best = closestWord(t.word, words);
    EXPECT_EQ(best.value_or(""), t.meant);
    EXPECT_EQ(didYouMean(t.word, words), t.meant.empty() ? "" : "; did you mean \"" + t.meant + "\"?");
  }
  EXPECT_EQ(editDistance("", "abc"), 3u);
  EXPECT_EQ(editDistance("ab", "ba"), 1u);
  EXPECT_EQ(editDistance("kitten", "sitting"), 3u);
}

}  // namespace
}  // namespace iossim
