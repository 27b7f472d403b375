// The toolkit's optional settings and their decoding from the bytes of a settings file.
//
// Decoding never throws, reads its bytes once and in order, and keeps every key that decoded
// even when another did not. It holds no more of a document than the three keys it keeps and
// one token of at most `copiedTokenBytes` besides (and a bit per level of nesting), so a file of
// any size can be decoded.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sprig {

struct Settings {
  std::string theme;         // "dark" or "light" forces a variant; anything else follows the system
  float scale = 0;           // a user scale; has no effect on this platform
  std::string primaryColor;  // the name of the theme's primary colour
  friend bool operator==(const Settings&, const Settings&) = default;
};

struct SettingsDecoding {
  Settings settings;
  std::optional<std::string> error;  // the cause, when the bytes were not settings
  friend bool operator==(const SettingsDecoding&, const SettingsDecoding&) = default;
};

// Fills `buffer` with the next bytes of the settings and returns how many; 0 at the end.
using SettingsSource = std::function<std::size_t(std::span<char> buffer)>;

// The longest string or number of a key that is not kept that is held whole; the rest of a
// longer one is checked as it goes by. Values below kShortestCopiedToken are raised to it, so
// that no key that could name a setting is ever shortened.
inline constexpr std::size_t kCopiedTokenBytes = 64 << 10;
inline constexpr std::size_t kShortestCopiedToken = 80;

// Empty or whitespace-only input is no settings at all, not an error.
SettingsDecoding decodeSettings(std::string_view bytes);
SettingsDecoding decodeSettings(const SettingsSource& source,
                                std::size_t copiedTokenBytes = kCopiedTokenBytes);

}  // namespace sprig
