/*
 * Counts edits between two words and picks the valid word nearest a mistyped one, if it is near
 * enough for the word's length, then phrases it as a hint.
 */
#include "suggestions.h"

#include <algorithm>
#include <vector>

namespace iossim {

// The swap case makes "form" to "from" cost 1, not 2. With `a` empty, the initial 0..n row is
// returned, giving b.size().
std::size_t editDistance(std::string_view a, std::string_view b) {
  // Three rows of the optimal-string-alignment table: the one before last, last, and this.
  std::vector<std::size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) last[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
    // The rows rotate, and the oldest becomes the next row's scratch, which is fully rewritten.
    std::swap(before, last);
    std::swap(last, row);
  }
  return last[b.size()];
}

std::optional<std::string> closestWord(std::string_view word,
                                       std::span<const std::string> candidates) {
  // "boot" allows 1 edit and "shutdwn" 2.
  const std::size_t allowed = word.size() <= 4 ? 1 : word.size() <= 8 ? 2 : 3;
  std::optional<std::string> best;
  // Only d <= allowed is taken; the strict < keeps the first of equally near candidates.
  std::size_t bestDistance = allowed + 1;
  for (const std::string& candidate : candidates) {
    // An exact match means nothing was mistyped, even if a near one was already found.
    if (candidate == word) return std::nullopt;
    const std::size_t apart = candidate.size() > word.size() ? candidate.size() - word.size()
                                                             : word.size() - candidate.size();
    if (apart > allowed) continue;  // at least that many edits: not worth counting
    const std::size_t d = editDistance(word, candidate);
    if (d < bestDistance) {
      bestDistance = d;
      best = candidate;
    }
  }
  return best;
}

std::string didYouMean(std::string_view word, std::span<const std::string> candidates) {
  auto best = closestWord(word, candidates);
  return best ? "; did you mean \"" + *best + "\"?" : "";
}

}  // namespace iossim
