// The toolkit's optional settings and their decoding from a settings file's bytes.
//
// Decoding never throws and reads its input once, in order, as nlohmann/json's SAX parser asks
// for it. Of the document it keeps the three keys and the token being read: a string or number
// is held whole while it is read, so memory follows the longest token, not the file.
//
// What decodes: the top-level object's "theme", "scale" and "primary_color"; keys at any
// other depth and unknown keys are ignored. Of a key given twice the last one counts. A value
// of the wrong type costs only its key. A parse error (bytes that are not JSON, or a number
// beyond a double's range, which the parser refuses) ends decoding where it stands: the keys
// read before it still apply, those after it do not.
#pragma once

#include <cstdio>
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
// Reads `file` from where it stands to its end through the C library's buffer. A read error
// looks like the end of the input here: the caller asks ferror().
SettingsDecoding decodeSettings(std::FILE* file);

}  // namespace sprig
