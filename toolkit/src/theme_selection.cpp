#include "theme_selection.h"

namespace sprig {

std::string themeName(const char* variable, const Settings& settings) {
  if (variable != nullptr && *variable != '\0') return variable;
  return settings.theme;
}

Variant selectVariant(std::string_view name, Variant system) {
  if (name == "dark") return Variant::Dark;
  if (name == "light") return Variant::Light;
  return system;
}

}  // namespace sprig
