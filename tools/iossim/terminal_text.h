// Text from outside iossim (the device's messages, an app's stderr, a file's contents, a word the
// user typed) on its way to a terminal: shown, never obeyed. A terminal takes control characters
// and escape sequences as commands (retitle the window, clear the screen, move the cursor), and
// a NUL would end the line early, so each is written as a visible escape instead; and a text is
// cut to a length a person reads, with a mark saying how much was left out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace iossim {

// What a quoted text from outside (an app's stderr line, a device's message) is cut to.
inline constexpr std::size_t kQuoteLimit = 300;
// What a whole error line is cut to: iossim's own words around a quote or two and paths.
inline constexpr std::size_t kLineLimit = 1000;

// `text` with every byte a terminal could take as a command written visibly: ESC as \e, NUL as
// \0, tab, newline and carriage return as \t, \n, \r, the other C0 controls and DEL as \xHH,
// the C1 controls (U+0080 to U+009F) as \u00HH, and a byte that is not part of valid UTF-8 as
// \xHH. Printable ASCII and valid UTF-8 stay as they are; a backslash too, so escaping an
// escaped text changes nothing. The result holds no control character at all.
std::string visibleText(std::string_view text);

// visibleText(text), cut when longer than `limit` bytes: kept up to a character's (or an
// escape's) end and marked " [... N more bytes]" (N of `text`), the whole within `limit`.
// A text already within `limit` is kept whole, so this too may be applied twice.
std::string terminalText(std::string_view text, std::size_t limit = kQuoteLimit);

}  // namespace iossim
