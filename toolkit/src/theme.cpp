#include "theme.h"

namespace sprig {

Color Theme::color(std::string_view name) const {
  const bool dark = variant_ == Variant::Dark;
  if (name == theme_name::kBackground) {
    return dark ? Color{0x30, 0x30, 0x30, 0xff} : Color{0xff, 0xff, 0xff, 0xff};
  }
  if (name == theme_name::kForeground) {
    return dark ? Color{0xff, 0xff, 0xff, 0xff} : Color{0x21, 0x21, 0x21, 0xff};
  }
  return {};
}

float Theme::size(std::string_view name) const {
  if (name == theme_name::kText) return 14;
  if (name == theme_name::kPadding) return 4;
  return 0;
}

}  // namespace sprig
