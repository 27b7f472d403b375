// Which variant the theme takes: a forced one, or the system's.
#pragma once

#include <string>
#include <string_view>

#include "settings.h"
#include "types.h"

namespace sprig {

// The variable that, when set and not empty, takes the place of the settings' "theme".
inline constexpr const char* kThemeVariable = "SPRIG_THEME";
inline constexpr const char* kFontVariable = "SPRIG_FONT";
inline constexpr const char* kMonospaceFontVariable = "SPRIG_FONT_MONOSPACE";

// `variable` is the environment's value, or nullptr when unset.
std::string themeName(const char* variable, const Settings& settings);

// Exactly "dark" or "light" forces that variant (case matters); anything else follows `system`.
Variant selectVariant(std::string_view name, Variant system);

}  // namespace sprig
