// The toolkit's optional settings and their decoding from the bytes of a settings file.
//
// Decoding is a pure function so it can be fed anything: it never throws, reads only the bytes
// it is given, and keeps every key that decoded even when another did not.
#pragma once

#include <optional>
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

// Empty or whitespace-only input is no settings at all, not an error.
SettingsDecoding decodeSettings(std::string_view bytes);

}  // namespace sprig
