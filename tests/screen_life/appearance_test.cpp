// The system's light/dark switch, and the variants the settings force.
#include <gtest/gtest.h>

#include "hello_session.h"

namespace screen_life_test {
namespace {

using greeting_test::kDark;
using greeting_test::kLight;

TEST(Appearance, SwitchChangesBackgroundAndTextOnTheNextFrame) {
  HelloSession s;
  s.boot();
  EXPECT_EQ(screenIs(s, iphone14Box(false), kLight), "");

  // ui appearance returns once the frame in the new appearance is presented.
  int frames = s.frames();
  s.run({"ui", "appearance", "dark"});
  EXPECT_GT(s.frames(), frames);
  EXPECT_EQ(screenIs(s, iphone14Box(false), kDark), "");

  frames = s.frames();
  s.run({"ui", "appearance", "light"});
  EXPECT_GT(s.frames(), frames);
  EXPECT_EQ(screenIs(s, iphone14Box(false), kLight), "");
  EXPECT_EQ(s.appStderr(), "");
}

struct ForcedCase {
  const char* name;
  const char* settingsFile;  // nullptr: no file
  const char* themeVariable;  // nullptr: not set
  const char* bootAppearance;
  const char* switchTo;
  greeting_test::Gray before, after;
};

class ThemeSetting : public testing::TestWithParam<ForcedCase> {};

TEST_P(ThemeSetting, DecidesTheVariantThroughASwitch) {
  const ForcedCase& c = GetParam();
  HelloSession s;
  std::vector<std::string> env;
  if (c.themeVariable != nullptr) env.push_back(std::string("IOSSIM_CHILD_SPRIG_THEME=") + c.themeVariable);
  std::optional<std::string> settings;
  if (c.settingsFile != nullptr) settings = c.settingsFile;
  s.boot({"--appearance", c.bootAppearance}, env, settings);
  EXPECT_EQ(screenIs(s, iphone14Box(false), c.before), "");

  const int frames = s.frames();
  s.run({"ui", "appearance", c.switchTo});
  EXPECT_GT(s.frames(), frames);  // every trait change redraws, forced or not
  EXPECT_EQ(screenIs(s, iphone14Box(false), c.after), "");
  EXPECT_EQ(s.appStderr(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThemeSetting,
    testing::Values(
        ForcedCase{"FileLight", R"({"theme": "light"})", nullptr, "light", "dark", kLight, kLight},
        ForcedCase{"VariableLight", nullptr, "light", "light", "dark", kLight, kLight},
        ForcedCase{"VariableDarkOnLightSystem", nullptr, "dark", "dark", "light", kDark, kDark},
        ForcedCase{"VariableOverridesFile", R"({"theme": "dark"})", "light", "dark", "light",
                   kLight, kLight},
        ForcedCase{"EmptyVariableFallsBackToFile", R"({"theme": "dark"})", "", "light", "dark",
                   kDark, kDark},
        ForcedCase{"CapitalDarkFollowsSystem", R"({"theme": "Dark"})", nullptr, "light", "dark",
                   kLight, kDark},
        ForcedCase{"UnknownKeyChangesNothing", R"({"colour": "red"})", nullptr, "light", "dark",
                   kLight, kDark}),
    [](const testing::TestParamInfo<ForcedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace screen_life_test
