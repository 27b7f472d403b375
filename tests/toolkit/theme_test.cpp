#include "theme.h"

#include <gtest/gtest.h>

#include <string>

namespace sprig {
namespace {

struct ColorCase {
  Variant variant;
  std::string name;
  Color expected;
};

class ThemeColors : public testing::TestWithParam<ColorCase> {};

TEST_P(ThemeColors, AreLookedUpByNameForTheVariant) {
  const ColorCase& c = GetParam();
  EXPECT_EQ(Theme(c.variant).color(c.name), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ThemeColors,
    testing::Values(ColorCase{Variant::Dark, "background", {0x30, 0x30, 0x30, 0xff}},
                    ColorCase{Variant::Light, "background", {0xff, 0xff, 0xff, 0xff}},
                    ColorCase{Variant::Dark, "foreground", {0xff, 0xff, 0xff, 0xff}},
                    ColorCase{Variant::Light, "foreground", {0x21, 0x21, 0x21, 0xff}},
                    ColorCase{Variant::Dark, "Background", {}},
                    ColorCase{Variant::Light, "primary", {}}, ColorCase{Variant::Dark, "", {}},
                    ColorCase{Variant::Light, "text", {}}),
    [](const testing::TestParamInfo<ColorCase>& info) {
      const std::string name = info.param.name.empty() ? "EmptyName" : info.param.name;
      return std::string(info.param.variant == Variant::Dark ? "Dark_" : "Light_") + name;
    });

TEST(ThemeSizes, AreTheSameInBothVariantsAndZeroWhenUnknown) {
  for (Variant variant : {Variant::Dark, Variant::Light}) {
    const Theme theme(variant);
    EXPECT_EQ(theme.size("text"), 14.0f);
    EXPECT_EQ(theme.size("padding"), 4.0f);
    EXPECT_EQ(theme.size("background"), 0.0f);
    EXPECT_EQ(theme.size("Padding"), 0.0f);
    EXPECT_EQ(theme.variant(), variant);
  }
}

}  // namespace
}  // namespace sprig
