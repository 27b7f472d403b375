// The settings file and the font settings, as the user of a device sees them: the screen and the
// app's standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "hello_session.h"

namespace screen_life_test {
namespace {

namespace fs = std::filesystem;
using greeting_test::kDark;
using greeting_test::kLight;

struct FileCase {
  const char* name;
  const char* settings;
  int errorEntries;
  greeting_test::Gray screen;  // on a light system
};

class SettingsFile : public testing::TestWithParam<FileCase> {};

TEST_P(SettingsFile, IsReportedOnceAndKeepsWhatDecoded) {
  const FileCase& c = GetParam();
  HelloSession s;
  s.boot({}, {}, c.settings);
  EXPECT_EQ(screenIs(s, iphone14Box(false), c.screen), "");

  const std::string log = s.appStderr();
  EXPECT_EQ(linesContaining(log, "Settings load error:"), c.errorEntries) << log;
  if (c.errorEntries == 0) {
    EXPECT_EQ(log, "");
  } else {
    // The entry: a message line, a cause line and a source line, each with date and time.
    EXPECT_EQ(linesContaining(log, "Cause:"), 1) << log;
    EXPECT_EQ(linesContaining(log, "At: toolkit/"), 1) << log;
    EXPECT_EQ(linesContaining(log, "/"), 3) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFile,
    testing::Values(FileCase{"Empty", "", 0, kLight},
                    FileCase{"UnknownKeyOnly", R"({"favourite": 7})", 0, kLight},
                    FileCase{"Malformed", R"({"theme": "dark")", 1, kDark},  // read up to the fault
                    FileCase{"WrongTypedScaleKeepsTheme", R"({"theme": "dark", "scale": "big"})", 1,
                             kDark},
                    FileCase{"WrongTypedTheme", R"({"theme": 1, "scale": 2.0})", 1, kLight}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// Every theme made loads the four styles: at the app's creation and at launch's theme selection,
// then at each appearance switch.
TEST(Fonts, AnUnreadableFontIsReportedForEachStyleAndThemeAndTheGreetingStillDrawn) {
  HelloSession s;
  s.boot({}, {"IOSSIM_CHILD_SPRIG_FONT=/nonexistent/NoSuchFont-Regular.ttf"});
  EXPECT_EQ(screenIs(s, iphone14Box(false), kLight), "");
  const auto expectThemes = [&](int themes) {
    const std::string log = s.appStderr();
    EXPECT_EQ(linesContaining(log, "Error loading specified font"), 4 * themes) << log;
    for (const char* style : {"Regular", "Bold", "Italic", "BoldItalic"}) {
      EXPECT_EQ(linesContaining(log, std::string("Cause: /nonexistent/NoSuchFont-") + style +
                                         ".ttf: No such file or directory"),
                themes)
          << style << "\n"
          << log;
    }
  };
  expectThemes(2);
  s.run({"ui", "appearance", "dark"});  // returns once the dark frame is presented
  EXPECT_EQ(screenIs(s, iphone14Box(false), kDark), "");
  expectThemes(3);
}

TEST(Fonts, AnotherRegularFontChangesTheLook) {
  HelloSession plain;
  plain.boot();
  const test_support::Image before = plain.screenshot();

  HelloSession liberation;
  liberation.boot({}, {std::string("IOSSIM_CHILD_SPRIG_FONT=") + LIBERATION_SANS_REGULAR});
  const test_support::Image after = liberation.screenshot();
  EXPECT_EQ(liberation.appStderr(), "");
  ASSERT_EQ(after.width, before.width);
  EXPECT_NE(after.rgba, before.rgba);

  // Still text at the same corner on the same background: only the glyphs differ.
  const greeting_test::TextBox box = iphone14Box(false);
  int ink = 0;
  for (int y = box.y; y < box.y + box.height; ++y) {
    for (int x = box.x; x < box.x + 2 * box.width; ++x) ink += after.at(x, y).r < 128;
  }
  EXPECT_GT(ink, 500);
  EXPECT_EQ(after.at(box.x - 1, box.y - 1), (test_support::Rgba{255, 255, 255, 255}));
}

// Names, sizes and modification times of everything in a folder.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> snapshot(
    const std::string& dir) {
  std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> entries;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    entries[e.path().string()] = {e.is_regular_file() ? e.file_size() : 0, e.last_write_time()};
  }
  return entries;
}

TEST(Sandbox, AWholeSessionLeavesTheContainerAsItWas) {
  HelloSession s;
  s.boot({}, {}, R"({"theme": "light"})");
  const std::string container = s.state().container();
  const auto before = snapshot(container);
  for (const char* appearance : {"dark", "light"}) s.run({"ui", "appearance", appearance});
  s.run({"rotate", "landscape-left"});
  s.run({"home"});
  s.run({"launch"});
  s.run({"touch", "100", "100"});
  s.run({"terminate"});
  EXPECT_EQ(snapshot(container), before);
}

}  // namespace
}  // namespace screen_life_test
