// The built-in theme: colours and sizes looked up by name for one variant.
#pragma once

#include <string_view>

#include "types.h"

namespace sprig {

namespace theme_name {
inline constexpr std::string_view kBackground = "background";
inline constexpr std::string_view kForeground = "foreground";
inline constexpr std::string_view kText = "text";
inline constexpr std::string_view kPadding = "padding";
}  // namespace theme_name

class Theme {
 public:
  explicit Theme(Variant variant) : variant_(variant) {}

  Variant variant() const { return variant_; }
  // Unknown names are transparent.
  Color color(std::string_view name) const;
  // Unknown names are 0.
  float size(std::string_view name) const;

  friend bool operator==(const Theme&, const Theme&) = default;

 private:
  Variant variant_;
};

}  // namespace sprig
