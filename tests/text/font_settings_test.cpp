// Fonts from settings: loaded lazily per style, bad ones logged once and replaced by the
// built-in font, glyphs they lack taken from the built-in font.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>

#include "test_support.h"
#include "text/text_engine.h"

namespace sprig {
namespace {

constexpr float kTextSize = 14;
constexpr const char* kGreeting = "Hello World!";

std::size_t countLoadErrors(const test::ErrorCapture& errors, const std::string& path) {
  return static_cast<std::size_t>(
      std::count_if(errors.entries.begin(), errors.entries.end(), [&](const std::string& e) {
        return e.find("Error loading specified font") != std::string::npos &&
               e.find(path) != std::string::npos;
      }));
}

class FontSettingsTest : public ::testing::Test {
 protected:
  TextMetrics builtinGreeting() {
    TextEngine plain;
    return plain.measure(kGreeting, kTextSize, TextStyle::Regular);
  }

  test::ScratchFolder folder_;
};

TEST_F(FontSettingsTest, UnreadableRegularFontLogsOnceAndKeepsTheBuiltInFont) {
  struct Case {
    const char* name;
    std::function<std::string(const test::ScratchFolder&)> make;  // returns the path to set
    const char* cause;
  };
  const Case cases[] = {
      {"missing file", [](const test::ScratchFolder& f) { return f / "Nope-Regular.ttf"; },
       "No such file"},
      {"a folder",
       [](const test::ScratchFolder& f) {
         std::filesystem::create_directory(f / "Folder-Regular.ttf");
         return f / "Folder-Regular.ttf";
       },
       "not a regular file"},
      {"empty file",
       [](const test::ScratchFolder& f) {
         test::writeFile(f / "Empty-Regular.ttf", {});
         return f / "Empty-Regular.ttf";
       },
       "empty file"},
      {"random bytes",
       [](const test::ScratchFolder& f) {
         std::mt19937 random(7);
         std::vector<char> bytes(4096);
         for (char& b : bytes) b = static_cast<char>(random());
         test::writeFile(f / "Noise-Regular.ttf", bytes);
         return f / "Noise-Regular.ttf";
       },
       "unknown file format"},
      {"text file",
       [](const test::ScratchFolder& f) {
         const std::string text = "not a font\n";
         test::writeFile(f / "Text-Regular.ttf", {text.begin(), text.end()});
         return f / "Text-Regular.ttf";
       },
       "FreeType: "},
      {"only the header of a TTF",
       [](const test::ScratchFolder& f) {
         std::vector<char> bytes = test::readFile(test::liberation("LiberationSans-Regular.ttf"));
         bytes.resize(12);
         test::writeFile(f / "Head-Regular.ttf", bytes);
         return f / "Head-Regular.ttf";
       },
       "cut short"},
      {"TTF cut after its table directory",
       [](const test::ScratchFolder& f) {
         std::vector<char> bytes = test::readFile(test::liberation("LiberationSans-Regular.ttf"));
         bytes.resize(400);
         test::writeFile(f / "Cut-Regular.ttf", bytes);
         return f / "Cut-Regular.ttf";
       },
       "cut short"},
      {"TTF cut in half",
       [](const test::ScratchFolder& f) {
         std::vector<char> bytes = test::readFile(test::liberation("LiberationSans-Regular.ttf"));
         bytes.resize(bytes.size() / 2);
         test::writeFile(f / "Half-Regular.ttf", bytes);
         return f / "Half-Regular.ttf";
       },
       "cut short"},
  };
  const TextMetrics builtin = builtinGreeting();
  for (const Case& c : cases) {
    const std::string path = c.make(folder_);
    test::ErrorCapture errors;
    TextEngine engine;
    engine.setFonts({path, ""});
    EXPECT_EQ(engine.measure(kGreeting, kTextSize, TextStyle::Regular), builtin) << c.name;
    EXPECT_EQ(engine.measure("other text", kTextSize, TextStyle::Regular).height, builtin.height)
        << c.name;
    const Image image =
        engine.render(kGreeting, kTextSize, TextStyle::Regular, 2, {255, 255, 255, 255});
    EXPECT_EQ(image.width, 175) << c.name;
    EXPECT_EQ(countLoadErrors(errors, path), 1u) << c.name;
    ASSERT_EQ(errors.entries.size(), 1u) << c.name;
    EXPECT_NE(errors.entries[0].find(c.cause), std::string::npos) << errors.entries[0];
  }
}

TEST_F(FontSettingsTest, PathWithANulByteIsRefusedNotCutShort) {
  // Cut at the NUL the path would name a good font.
  const std::string path = test::liberation("LiberationSans-Regular.ttf") + std::string(1, '\0');
  test::ErrorCapture errors;
  TextEngine engine;
  engine.setFonts({path + "x", ""});
  EXPECT_EQ(engine.measure(kGreeting, kTextSize, TextStyle::Regular), builtinGreeting());
  ASSERT_EQ(errors.entries.size(), 1u);
  EXPECT_NE(errors.entries[0].find("Error loading specified font"), std::string::npos);
  EXPECT_NE(errors.entries[0].find("NUL"), std::string::npos);
}

TEST_F(FontSettingsTest, GoodRegularFontChangesTheMeasurement) {
  test::ErrorCapture errors;
  TextEngine engine;
  engine.setFonts({test::liberation("LiberationSans-Regular.ttf"), ""});
  const TextMetrics m = engine.measure(kGreeting, kTextSize, TextStyle::Regular);
  EXPECT_NE(m.width, builtinGreeting().width);
  // Liberation Sans: 2048 units per em, ascender 1854, descender -434, line gap 67.
  EXPECT_EQ(m.height, 1117);  // ceil(2355 x 971 / 2048)
  EXPECT_EQ(m.ascent, 880);   // ceil(1854 x 971 / 2048)
  EXPECT_EQ(m.descent, 206);  // ceil(434 x 971 / 2048)
  // "H" is 1479 units wide: 1479 x 971 / 2048 = 701.2.
  EXPECT_EQ(engine.measure("H", kTextSize, TextStyle::Regular).width, 701);
  EXPECT_TRUE(errors.entries.empty());
}

TEST_F(FontSettingsTest, RegularInThePathNamesEachStyle) {
  for (const char* style : {"Regular", "Bold", "Italic", "BoldItalic"}) {
    test::copyFile(test::liberation(std::string("LiberationSans-") + style + ".ttf"),
                   folder_ / (std::string("Family-") + style + ".ttf"));
  }
  test::ErrorCapture errors;
  TextEngine engine;
  engine.setFonts({folder_ / "Family-Regular.ttf", ""});

  // Each style must match its file loaded on its own as a path without "Regular" in it,
  // which every style then shares.
  for (const auto& [style, file] :
       {std::pair{TextStyle::Regular, "LiberationSans-Regular.ttf"},
        std::pair{TextStyle::Bold, "LiberationSans-Bold.ttf"},
        std::pair{TextStyle::Italic, "LiberationSans-Italic.ttf"},
        std::pair{TextStyle::BoldItalic, "LiberationSans-BoldItalic.ttf"}}) {
    TextEngine direct;
    direct.setFonts({test::liberation(file), ""});
    EXPECT_EQ(engine.measure(kGreeting, kTextSize, style),
              direct.measure(kGreeting, kTextSize, TextStyle::Regular))
        << file;
  }
  EXPECT_NE(engine.measure(kGreeting, kTextSize, TextStyle::Regular).width,
            engine.measure(kGreeting, kTextSize, TextStyle::Bold).width);
  EXPECT_TRUE(errors.entries.empty());
}

TEST_F(FontSettingsTest, EveryOccurrenceOfRegularIsReplaced) {
  std::filesystem::create_directory(folder_ / "Regular.d");
  test::copyFile(test::liberation("LiberationSans-Regular.ttf"), folder_ / "Regular.d/Regular.ttf");

  test::ErrorCapture errors;
  TextEngine engine;
  engine.setFonts({folder_ / "Regular.d/Regular.ttf", ""});
  TextEngine bold;
  bold.setFonts({test::liberation("LiberationSans-Bold.ttf"), ""});
  // "Regular.d/Regular.ttf" becomes "Bold.d/Bold.ttf": missing at first, then added.
  EXPECT_EQ(engine.measure(kGreeting, kTextSize, TextStyle::Bold), builtinGreeting());
  EXPECT_EQ(countLoadErrors(errors, folder_ / "Bold.d/Bold.ttf"), 1u);
  std::filesystem::create_directory(folder_ / "Bold.d");
  test::copyFile(test::liberation("LiberationSans-Bold.ttf"), folder_ / "Bold.d/Bold.ttf");
  engine.clearCaches();
  EXPECT_EQ(engine.measure(kGreeting, kTextSize, TextStyle::Bold),
            bold.measure(kGreeting, kTextSize, TextStyle::Regular));
}

TEST_F(FontSettingsTest, MissingBoldLogsAndKeepsBuiltInForBoldOnly) {
  test::copyFile(test::liberation("LiberationSans-Regular.ttf"), folder_ / "Lone-Regular.ttf");
  test::ErrorCapture errors;
  TextEngine engine;
  engine.setFonts({folder_ / "Lone-Regular.ttf", ""});

  const TextMetrics regular = engine.measure(kGreeting, kTextSize, TextStyle::Regular);
  EXPECT_TRUE(errors.entries.empty()) << "nothing is loaded before it is used";
  EXPECT_EQ(engine.measure(kGreeting, kTextSize, TextStyle::Bold), builtinGreeting());
  EXPECT_EQ(engine.measure("another", kTextSize, TextStyle::Bold).height, builtinGreeting().height);
  EXPECT_NE(regular, builtinGreeting());
  EXPECT_EQ(countLoadErrors(errors, folder_ / "Lone-Bold.ttf"), 1u);
  EXPECT_EQ(errors.entries.size(), 1u);

  // A new setting is a new load, logged again.
  engine.setFonts({folder_ / "Lone-Regular.ttf", ""});
  engine.measure(kGreeting, kTextSize, TextStyle::Bold);
  EXPECT_EQ(countLoadErrors(errors, folder_ / "Lone-Bold.ttf"), 2u);
}

TEST_F(FontSettingsTest, PathWithoutRegularServesAllFourStyles) {
  test::copyFile(test::liberation("LiberationSans-Bold.ttf"), folder_ / "plain.ttf");
  test::ErrorCapture errors;
  TextEngine engine;
  engine.setFonts({folder_ / "plain.ttf", ""});
  const TextMetrics regular = engine.measure(kGreeting, kTextSize, TextStyle::Regular);
  EXPECT_NE(regular, builtinGreeting());
  for (const TextStyle style : {TextStyle::Bold, TextStyle::Italic, TextStyle::BoldItalic}) {
    EXPECT_EQ(engine.measure(kGreeting, kTextSize, style), regular) << static_cast<int>(style);
  }
  EXPECT_EQ(engine.measure(kGreeting, kTextSize, TextStyle::Monospace), builtinGreeting());
  EXPECT_TRUE(errors.entries.empty());
}

TEST_F(FontSettingsTest, MonospaceHasItsOwnPath) {
  test::ErrorCapture errors;
  TextEngine engine;
  engine.setFonts({"", test::liberation("LiberationMono-Regular.ttf")});
  // Every Liberation Mono glyph is 1229 units wide: 1229 x 971 / 2048 = 582.7.
  EXPECT_EQ(engine.measure(kGreeting, kTextSize, TextStyle::Monospace).width, 12 * 583);
  EXPECT_EQ(engine.measure(kGreeting, kTextSize, TextStyle::Regular), builtinGreeting());

  engine.setFonts({"", folder_ / "NoMono.ttf"});
  EXPECT_EQ(engine.measure(kGreeting, kTextSize, TextStyle::Monospace), builtinGreeting());
  EXPECT_EQ(countLoadErrors(errors, folder_ / "NoMono.ttf"), 1u);
}

TEST_F(FontSettingsTest, GlyphsMissingFromTheFontComeFromTheBuiltInFont) {
  TextEngine builtin;
  TextEngine custom;
  custom.setFonts({test::liberation("LiberationSans-Regular.ttf"), ""});
  const char* lacking[] = {"\xC6\x80", "\xEF\xBF\xBD", "\xFF"};  // U+0180, U+FFFD, invalid
  for (const char* text : lacking) {
    EXPECT_EQ(custom.measure(text, kTextSize, TextStyle::Regular).width,
              builtin.measure(text, kTextSize, TextStyle::Regular).width)
        << text;
  }
  EXPECT_EQ(custom.measure("H\xC6\x80", kTextSize, TextStyle::Regular).width,
            custom.measure("H", kTextSize, TextStyle::Regular).width +
                builtin.measure("\xC6\x80", kTextSize, TextStyle::Regular).width);

  // Drawn too: the built-in glyph's ink, at the custom font's baseline.
  const Image image = custom.render("\xC6\x80", kTextSize, TextStyle::Regular, 2, {0, 0, 0, 255});
  ASSERT_GT(image.width, 0);
  int ink = 0;
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) ink += image.rgba[i] > 0;
  EXPECT_GT(ink, 20);
}

}  // namespace
}  // namespace sprig

namespace sprig {
namespace {

// A theme change empties the caches and loads the fonts again: a font that failed is not
// reported again until the fonts are set anew, and a different failure is.
TEST(FontFailureReports, OncePerSettingNotPerCacheClear) {
  test::ErrorCapture errors;
  TextEngine engine;
  const std::filesystem::path missing =
      std::filesystem::temp_directory_path() / "sprig-no-such-dir" / "Gone-Regular.ttf";
  engine.setFonts({missing, ""});
  for (int i = 0; i < 3; ++i) {
    engine.clearCaches();
    engine.measure("Hello World!", 14, TextStyle::Regular);
  }
  EXPECT_EQ(errors.entries.size(), 1u);
  engine.setFonts({missing, ""});
  engine.measure("Hello World!", 14, TextStyle::Regular);
  EXPECT_EQ(errors.entries.size(), 2u);
}

}  // namespace
}  // namespace sprig
