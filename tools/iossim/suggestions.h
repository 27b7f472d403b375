// "Did you mean": the valid word closest to a mistyped one, for unknown commands, options and
// device names. Close means few edits (a letter added, dropped, changed, or two neighbours
// swapped), relative to the word's length, so a word far from every valid one gets no guess.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace iossim {

// Letters added, dropped, changed or two neighbours swapped to turn `a` into `b`.
std::size_t editDistance(std::string_view a, std::string_view b);

// The first of `candidates` nearest to `word`, if near enough: within one edit for a word of
// up to four letters, two up to eight, three beyond. Nothing for `word` itself being valid.
std::optional<std::string> closestWord(std::string_view word,
                                       std::span<const std::string> candidates);

// "; did you mean \"WORD\"?" after an error naming `word`, or "" when nothing is close.
std::string didYouMean(std::string_view word, std::span<const std::string> candidates);

}  // namespace iossim
