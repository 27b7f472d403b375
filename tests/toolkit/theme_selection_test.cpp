// Which variant is in force: the variable, else the settings file, else the system.
#include "theme_selection.h"

#include <gtest/gtest.h>

#include <optional>

#include "greeting_screen.h"
#include "theme.h"

namespace sprig::test {
namespace {

// One row shared by both parameterized tests below: the rule tested directly, and the same rule as
// the first frame renders it.
struct SelectionCase {
  std::string name;
  std::optional<std::string> variable;   // nullopt: unset
  std::optional<std::string> fileTheme;  // nullopt: no settings file
  // The system's preference, which decides only when neither the variable nor the file names a
  // recognised theme.
  bool systemDark;
  Variant expected;
};

// Matching is exact: "Dark" and " light" are not recognised and fall back to the system. An empty
// variable falls through to the file, so EmptyVariableFallsBackToFile takes "light" although the
// system is dark.
const std::vector<SelectionCase> kSelectionCases = {
    {"NothingSetFollowsLightSystem", std::nullopt, std::nullopt, false, Variant::Light},
    {"NothingSetFollowsDarkSystem", std::nullopt, std::nullopt, true, Variant::Dark},
    {"VariableLight", "light", std::nullopt, true, Variant::Light},
    {"VariableDark", "dark", std::nullopt, false, Variant::Dark},
    {"VariableCapitalFollowsSystem", "Dark", std::nullopt, false, Variant::Light},
    {"VariableOtherFollowsSystem", "sepia", std::nullopt, true, Variant::Dark},
    {"VariableBeatsFile", "dark", "light", false, Variant::Dark},
    {"EmptyVariableFallsBackToFile", "", "light", true, Variant::Light},
    {"FileLight", std::nullopt, "light", true, Variant::Light},
    {"FileDark", std::nullopt, "dark", false, Variant::Dark},
    {"FileCapitalFollowsSystem", std::nullopt, "Dark", false, Variant::Light},
    {"FilePaddedFollowsSystem", std::nullopt, " light", true, Variant::Dark},
    {"FileEmptyFollowsSystem", std::nullopt, "", true, Variant::Dark},
};

class SelectVariant : public testing::TestWithParam<SelectionCase> {};

TEST_P(SelectVariant, PureRule) {
  const SelectionCase& c = GetParam();
  Settings settings;
  if (c.fileTheme) settings.theme = *c.fileTheme;
  const Variant system = c.systemDark ? Variant::Dark : Variant::Light;
  // nullptr when the variable is unset. themeName picks a name from the variable or the settings,
  // and selectVariant resolves that name against the system variant.
  const std::string name = themeName(c.variable ? c.variable->c_str() : nullptr, settings);
  EXPECT_EQ(selectVariant(name, system), c.expected);
}

// The same rule as the first frame shows it, with the variable in the environment and the
// theme in the settings file.
TEST_P(SelectVariant, FirstFrame) {
  const SelectionCase& c = GetParam();
  GreetingScreen screen;
  ScopedEnv variable("SPRIG_THEME", c.variable);
  // The theme is pasted into the JSON without escaping, which works for every name in the table.
  if (c.fileTheme) screen.documents.writeSettings(R"({"theme":")" + *c.fileTheme + R"("})");
  screen.start();
  screen.launch(c.systemDark);
  ASSERT_EQ(screen.presenter.frames.size(), 1u);
  const Theme expected(c.expected);
  // Both colours come from a Theme built for the expected variant: the background clears the frame
  // and the foreground inks the first uploaded image.
  EXPECT_EQ(screen.presenter.frames[0].clear, expected.color(theme_name::kBackground));
  EXPECT_EQ(GreetingScreen::inkOf(*screen.presenter.frames[0].uploads.at(0).image),
            expected.color(theme_name::kForeground));
  // Even unrecognised names log nothing, so falling back to the system is not an error.
  EXPECT_TRUE(screen.errors.entries.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, SelectVariant, testing::ValuesIn(kSelectionCases),
                         [](const testing::TestParamInfo<SelectionCase>& info) {
                           return info.param.name;
                         });

// Without launch the app has not yet seen the system preference, so it shows dark. The one
// exception is a file saying light, which already applies at start.
TEST(ThemeSelection, BeforeTheFirstUpdateTheAppIsDarkUnlessLightIsForced) {
  {
    GreetingScreen screen;
    screen.start();
    EXPECT_EQ(screen.app->theme().variant(), Variant::Dark);
  }
  {
    GreetingScreen screen;
    screen.documents.writeSettings(R"({"theme":"light"})");
    screen.start();
    EXPECT_EQ(screen.app->theme().variant(), Variant::Light);
  }
}

}  // namespace
}  // namespace sprig::test
