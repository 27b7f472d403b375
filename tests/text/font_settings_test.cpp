// Fonts from settings: every style loaded whenever the fonts are set, each bad one logged and
// replaced by the built-in font, glyphs they lack taken from the built-in font.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>

#include "error_capture.h"
#include "scratch_folder.h"
#include "text/text_engine.h"
#include "text_helpers.h"

namespace sprig {
namespace {

// Every expected figure in these tests is worked at this size, which the comments scale by 971,
// the pixels per em in 1/64 units.
constexpr float kTextSize = 14;
constexpr const char* kGreeting = "Hello World!";

// Matching is by substring: an entry counts when it holds both the fixed load-error wording and
// the path anywhere in it. The result is how often that path was reported since the capture began.
std::size_t countLoadErrors(const test_support::ErrorCapture& errors, const std::string& path) {
  return static_cast<std::size_t>(
      std::count_if(errors.entries.begin(), errors.entries.end(), [&](const std::string& e) {
        return e.find("Error loading specified font") != std::string::npos &&
               e.find(path) != std::string::npos;
      }));
}

// Writes an empty file and returns its path, so the result can go straight into a call such as
// resize_file that needs the file to exist.
std::string createdFile(const std::string& path) {
  test::writeFile(path, {});
  return path;
}

// Gives each test its own scratch folder for font files, and a reference measurement to tell a
// style that fell back from one that loaded.
class FontSettingsTest : public ::testing::Test {
 protected:
  // A fresh engine on which setFonts is never called measures with the built-in font. Its figures
  // are what every style that failed to load must match exactly.
  TextMetrics builtinGreeting() {
    TextEngine plain;
    return plain.measure(kGreeting, kTextSize, TextStyle::Regular);
  }

  test_support::ScratchFolder folder_;
};

// The path holds no "Regular", so all four styles are read from the one file, and each of them
// reports it.
TEST_F(FontSettingsTest, UnreadableFontIsReportedForEachStyleThatKeepsTheBuiltInFont) {
  // Each case builds one unusable font file and names text that every reported cause must contain.
  struct Case {
    const char* name;
    std::function<std::string(const test_support::ScratchFolder&)> make;  // returns the path to set
    const char* cause;
  };
  // All cases share folder_, so each one writes under its own file name and none sees another's
  // file.
  const Case cases[] = {
      {"missing file", [](const test_support::ScratchFolder& f) { return f / "nope.ttf"; },
       "No such file"},
      {"a folder",
       [](const test_support::ScratchFolder& f) {
         // A directory given a font's name, so the path exists but cannot be read as a file.
         std::filesystem::create_directory(f / "folder.ttf");
         return f / "folder.ttf";
       },
       "not a regular file"},
      {"empty file",
       [](const test_support::ScratchFolder& f) {
         test::writeFile(f / "empty.ttf", {});
         return f / "empty.ttf";
       },
       "empty file"},
      {"random bytes",
       [](const test_support::ScratchFolder& f) {
         // A fixed seed makes the noise the same on every run, so the expected cause stays stable.
         std::mt19937 random(7);
         std::vector<char> bytes(4096);
         for (char& b : bytes) b = static_cast<char>(random());
         test::writeFile(f / "noise.ttf", bytes);
         return f / "noise.ttf";
       },
       "unknown file format"},
      {"text file",
       [](const test_support::ScratchFolder& f) {
         const std::string text = "not a font\n";
         test::writeFile(f / "text.ttf", {text.begin(), text.end()});
         return f / "text.ttf";
       },
       "FreeType: "},
      // Sparse: 255 MB that no disk holds, which a loader reading the file in would still read.
      {"a 255 MB file of zeros",
       [](const test_support::ScratchFolder& f) {
         // 255u << 20 is 255 x 1,048,576 = 267,386,880 bytes; resize_file extends the empty file
         // with zeros.
         std::filesystem::resize_file(createdFile(f / "big.ttf"), 255u << 20);
         return f / "big.ttf";
       },
       "unknown file format"},
      {"only the header of a TTF",
       [](const test_support::ScratchFolder& f) {
         std::vector<char> bytes = test::readFile(test::liberation("LiberationSans-Regular.ttf"));
         // Only the 12-byte sfnt header is kept, so the table count it holds names tables that are
         // not in the file.
         bytes.resize(12);
         test::writeFile(f / "head.ttf", bytes);
         return f / "head.ttf";
       },
       "cut short"},
      {"TTF cut after its table directory",
       [](const test_support::ScratchFolder& f) {
         std::vector<char> bytes = test::readFile(test::liberation("LiberationSans-Regular.ttf"));
         bytes.resize(400);
         test::writeFile(f / "cut.ttf", bytes);
         return f / "cut.ttf";
       },
       "cut short"},
      {"TTF cut in half",
       [](const test_support::ScratchFolder& f) {
         std::vector<char> bytes = test::readFile(test::liberation("LiberationSans-Regular.ttf"));
         // Halving keeps a valid directory and part of the tables, so the file fails only once a
         // read runs past its end.
         bytes.resize(bytes.size() / 2);
         test::writeFile(f / "half.ttf", bytes);
         return f / "half.ttf";
       },
       "cut short"},
  };
  // Measured once outside the loop; it does not depend on any case.
  const TextMetrics builtin = builtinGreeting();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.make(folder_);
    // A new capture per case starts the counts at zero, and it is made before the engine so the
    // setFonts errors land in it.
    test_support::ErrorCapture errors;
    TextEngine engine;
    // An empty monospace setting reports nothing, so every cause below comes from the one regular
    // path, read once per style.
    engine.setFonts({path, ""});
    const std::vector<std::string> causes = test::fontLoadCauses(errors.entries);
    // Four causes: Regular, Bold, Italic and BoldItalic each read the same file, because the path
    // has no "Regular" to replace.
    ASSERT_EQ(causes.size(), 4u);
    for (const std::string& cause : causes) {
      // rfind(..., 0) == 0 is a starts-with check: each cause must begin with the path followed by
      // ": ".
      EXPECT_EQ(cause.rfind(path + ": ", 0), 0u) << cause;
      EXPECT_NE(cause.find(c.cause), std::string::npos) << cause;
    }
    for (const TextStyle style :
         {TextStyle::Regular, TextStyle::Bold, TextStyle::Italic, TextStyle::BoldItalic}) {
      // A failed style must equal the built-in measurement exactly, not merely differ from a
      // loaded font.
      EXPECT_EQ(engine.measure(kGreeting, kTextSize, style), builtin);
    }
    const Image image =
        engine.render(kGreeting, kTextSize, TextStyle::Regular, 2, {255, 255, 255, 255});
    // The built-in greeting is 5609/64 px wide; at scale 2 that is 175.28, which rounds to 175.
    EXPECT_EQ(image.width, 175);
    // Still four entries after four measurements and a render, so the errors come only from
    // setFonts.
    EXPECT_EQ(errors.entries.size(), 4u) << "measuring and drawing report nothing more";
  }
}

TEST_F(FontSettingsTest, PathWithANulByteIsRefusedNotCutShort) {
  // Cut at the NUL the path would name a good font.
  const std::string path = test::liberation("LiberationSans-Regular.ttf") + std::string(1, '\0');
  test_support::ErrorCapture errors;
  TextEngine engine;
  // Given as the monospace setting, so only one path is read and exactly one cause is expected.
  engine.setFonts({"", path + "x"});
  EXPECT_EQ(engine.measure(kGreeting, kTextSize, TextStyle::Monospace), builtinGreeting());
  EXPECT_EQ(test::fontLoadCauses(errors.entries),
            std::vector<std::string>{"font path contains a NUL byte"});
}

TEST_F(FontSettingsTest, GoodRegularFontChangesTheMeasurement) {
  test_support::ErrorCapture errors;
  TextEngine engine;
  engine.setFonts({test::liberation("LiberationSans-Regular.ttf"), ""});
  const TextMetrics m = engine.measure(kGreeting, kTextSize, TextStyle::Regular);
  EXPECT_NE(m.width, builtinGreeting().width);
  // Liberation Sans: 2048 units per em, ascender 1854, descender -434, line gap 67.
  EXPECT_EQ(m.height, 1117);  // ceil(2355 x 971 / 2048)
  // 1854 x 971 / 2048 = 879.02: even a small fraction rounds up.
  EXPECT_EQ(m.ascent, 880);   // ceil(1854 x 971 / 2048)
  EXPECT_EQ(m.descent, 206);  // ceil(434 x 971 / 2048)
  // "H" is 1479 units wide: 1479 x 971 / 2048 = 701.2.
  EXPECT_EQ(engine.measure("H", kTextSize, TextStyle::Regular).width, 701);
  EXPECT_TRUE(errors.entries.empty());
}

TEST_F(FontSettingsTest, RegularInThePathNamesEachStyle) {
  // Copies the four Liberation Sans styles in under a family name whose Regular file is the only
  // one named in the settings.
  for (const char* style : {"Regular", "Bold", "Italic", "BoldItalic"}) {
    test::copyFile(test::liberation(std::string("LiberationSans-") + style + ".ttf"),
                   folder_ / (std::string("Family-") + style + ".ttf"));
  }
  test_support::ErrorCapture errors;
  TextEngine engine;
  // Only the Regular path is set; each other style must be found by putting its name in place of
  // "Regular".
  engine.setFonts({folder_ / "Family-Regular.ttf", ""});

  // Each style must match its file loaded on its own as a path without "Regular" in it,
  // which every style then shares.
  for (const auto& [style, file] :
       {std::pair{TextStyle::Regular, "LiberationSans-Regular.ttf"},
        std::pair{TextStyle::Bold, "LiberationSans-Bold.ttf"},
        std::pair{TextStyle::Italic, "LiberationSans-Italic.ttf"},
        std::pair{TextStyle::BoldItalic, "LiberationSans-BoldItalic.ttf"}}) {
    // Only the Regular style of this engine is measured, and that style reads the named file
    // itself.
    TextEngine direct;
    direct.setFonts({test::liberation(file), ""});
    EXPECT_EQ(engine.measure(kGreeting, kTextSize, style),
              direct.measure(kGreeting, kTextSize, TextStyle::Regular))
        << file;
  }
  // Bold and Regular must really differ, or the loop above could pass with every style on one
  // file.
  EXPECT_NE(engine.measure(kGreeting, kTextSize, TextStyle::Regular).width,
            engine.measure(kGreeting, kTextSize, TextStyle::Bold).width);
  EXPECT_TRUE(errors.entries.empty());
}

TEST_F(FontSettingsTest, EveryOccurrenceOfRegularIsReplaced) {
  // A folder named Regular.d puts "Regular" in the path twice, so replacing only the first would
  // give a path that exists.
  std::filesystem::create_directory(folder_ / "Regular.d");
  test::copyFile(test::liberation("LiberationSans-Regular.ttf"), folder_ / "Regular.d/Regular.ttf");

  test_support::ErrorCapture errors;
  TextEngine engine;
  engine.setFonts({folder_ / "Regular.d/Regular.ttf", ""});
  // Reference engine holding the bold face, loaded straight from its file.
  TextEngine bold;
  bold.setFonts({test::liberation("LiberationSans-Bold.ttf"), ""});
  // "Regular.d/Regular.ttf" becomes "Bold.d/Bold.ttf": missing at first, then added.
  EXPECT_EQ(engine.measure(kGreeting, kTextSize, TextStyle::Bold), builtinGreeting());
  // Exactly one report so far: the first setFonts tried the derived bold path once, and measuring
  // added none.
  EXPECT_EQ(countLoadErrors(errors, folder_ / "Bold.d/Bold.ttf"), 1u);
  std::filesystem::create_directory(folder_ / "Bold.d");
  test::copyFile(test::liberation("LiberationSans-Bold.ttf"), folder_ / "Bold.d/Bold.ttf");
  // Setting the fonts again reads the now present file; the count below staying at 1 shows no new
  // failure was logged.
  engine.setFonts({folder_ / "Regular.d/Regular.ttf", ""});
  EXPECT_EQ(engine.measure(kGreeting, kTextSize, TextStyle::Bold),
            bold.measure(kGreeting, kTextSize, TextStyle::Regular));
  EXPECT_EQ(countLoadErrors(errors, folder_ / "Bold.d/Bold.ttf"), 1u);
}

// Which of a family's files are there decides which styles keep the built-in font; each one
// missing is reported, under the path derived for it, as soon as the fonts are set.
TEST_F(FontSettingsTest, EachStyleThatCannotBeReadIsReportedWhenTheFontsAreSet) {
  // Each case chooses which family files exist and what the two settings name, and lists the
  // failures expected from them.
  struct Case {
    const char* name;
    std::vector<const char*> present;   // styles of "Family-<style>.ttf" in the folder
    bool regularSetting;                // the regular-font setting names Family-Regular.ttf
    const char* monospace;              // the monospace setting's file in the folder, or ""
    std::vector<const char*> reported;  // the files reported missing, in order
  };
  const Case cases[] = {
      {"the whole family", {"Regular", "Bold", "Italic", "BoldItalic"}, true, "", {}},
      {"only the regular style",
       {"Regular"},
       true,
       "",
       {"Family-Bold.ttf", "Family-Italic.ttf", "Family-BoldItalic.ttf"}},
      {"no italics", {"Regular", "Bold"}, true, "", {"Family-Italic.ttf", "Family-BoldItalic.ttf"}},
      {"nothing there",
       {},
       true,
       "",
       {"Family-Regular.ttf", "Family-Bold.ttf", "Family-Italic.ttf", "Family-BoldItalic.ttf"}},
      {"a bad monospace path, no regular setting", {}, false, "Mono.ttf", {"Mono.ttf"}},
      {"a bad monospace path beside a whole family",
       {"Regular", "Bold", "Italic", "BoldItalic"},
       true,
       "Mono.ttf",
       {"Mono.ttf"}},
  };
  const TextMetrics builtin = builtinGreeting();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder per case keeps one case's files from being seen by the next.
    test_support::ScratchFolder folder;
    for (const char* style : c.present) {
      test::copyFile(test::liberation(std::string("LiberationSans-") + style + ".ttf"),
                     folder / (std::string("Family-") + style + ".ttf"));
    }
    test_support::ErrorCapture errors;
    TextEngine engine;
    // *c.monospace != '\0' tests for the empty string, which leaves the monospace setting empty.
    engine.setFonts({c.regularSetting ? folder / "Family-Regular.ttf" : "",
                     *c.monospace != '\0' ? folder / c.monospace : ""});
    std::vector<std::string> expected;
    for (const char* file : c.reported) {
      // Causes are expected in the order Regular, Bold, Italic, BoldItalic and then monospace,
      // each as the full path followed by the system's missing-file text.
      expected.push_back(folder / file + ": No such file or directory");
    }
    // Checked before any measurement, so these errors come from setFonts alone.
    EXPECT_EQ(test::fontLoadCauses(errors.entries), expected);

    for (const auto& [style, word] :
         {std::pair{TextStyle::Regular, "Regular"}, std::pair{TextStyle::Bold, "Bold"},
          std::pair{TextStyle::Italic, "Italic"}, std::pair{TextStyle::BoldItalic, "BoldItalic"}}) {
      // A style counts as loaded only when its own family file was copied in.
      const bool loaded = std::find_if(c.present.begin(), c.present.end(), [&](const char* p) {
                            return std::string(p) == word;
                          }) != c.present.end();
      // A present style must differ from the built-in font and an absent one must equal it; with
      // no regular setting every style is absent.
      EXPECT_EQ(engine.measure(kGreeting, kTextSize, style) == builtin, !loaded) << word;
    }
    // Monospace falls back in every case: it is either empty or names a Mono.ttf that is never
    // created.
    EXPECT_EQ(engine.measure(kGreeting, kTextSize, TextStyle::Monospace), builtin);
    EXPECT_EQ(errors.entries.size(), expected.size()) << "measuring reports nothing more";
  }
}

// Loading is no cache: every time the fonts are set (a theme is made) each is read again and
// each failure reported again; emptying the measurement cache reads nothing.
TEST_F(FontSettingsTest, EverySettingOfTheFontsReportsAgain) {
  // Only the Regular file exists, so each round reports the three derived styles plus the
  // monospace path: four errors.
  test::copyFile(test::liberation("LiberationSans-Regular.ttf"), folder_ / "Lone-Regular.ttf");
  test_support::ErrorCapture errors;
  TextEngine engine;
  const FontSettings settings{folder_ / "Lone-Regular.ttf", folder_ / "Gone.ttf"};
  for (int round = 1; round <= 3; ++round) {
    engine.setFonts(settings);
    // Emptying the cache and measuring again must add nothing: the count stays at exactly four per
    // round.
    engine.clearCaches();
    engine.measure(kGreeting, kTextSize, TextStyle::Bold);
    // Round 1 expects 4 entries, round 2 expects 8 and round 3 expects 12.
    EXPECT_EQ(errors.entries.size(), 4u * round);
  }
  EXPECT_EQ(countLoadErrors(errors, folder_ / "Lone-BoldItalic.ttf"), 3u);
  EXPECT_EQ(countLoadErrors(errors, folder_ / "Gone.ttf"), 3u);
  // The file that exists is never reported, whatever the round.
  EXPECT_EQ(countLoadErrors(errors, folder_ / "Lone-Regular.ttf"), 0u);
}

TEST_F(FontSettingsTest, PathWithoutRegularServesAllFourStyles) {
  // The bold file is saved under a name with no "Regular", so all four styles load this one file.
  test::copyFile(test::liberation("LiberationSans-Bold.ttf"), folder_ / "plain.ttf");
  test_support::ErrorCapture errors;
  TextEngine engine;
  engine.setFonts({folder_ / "plain.ttf", ""});
  const TextMetrics regular = engine.measure(kGreeting, kTextSize, TextStyle::Regular);
  EXPECT_NE(regular, builtinGreeting());
  for (const TextStyle style : {TextStyle::Bold, TextStyle::Italic, TextStyle::BoldItalic}) {
    EXPECT_EQ(engine.measure(kGreeting, kTextSize, style), regular) << static_cast<int>(style);
  }
  // An empty monospace setting falls back without an error, as the check after it requires.
  EXPECT_EQ(engine.measure(kGreeting, kTextSize, TextStyle::Monospace), builtinGreeting());
  EXPECT_TRUE(errors.entries.empty());
}

TEST_F(FontSettingsTest, MonospaceHasItsOwnPath) {
  test_support::ErrorCapture errors;
  TextEngine engine;
  engine.setFonts({"", test::liberation("LiberationMono-Regular.ttf")});
  // Every Liberation Mono glyph is 1229 units wide: 1229 x 971 / 2048 = 582.7.
  EXPECT_EQ(engine.measure(kGreeting, kTextSize, TextStyle::Monospace).width, 12 * 583);
  // An empty regular setting leaves all four text styles on the built-in font.
  EXPECT_EQ(engine.measure(kGreeting, kTextSize, TextStyle::Regular), builtinGreeting());

  // A later setFonts replaces the earlier settings, so the working monospace face is dropped for
  // the missing one.
  engine.setFonts({"", folder_ / "NoMono.ttf"});
  EXPECT_EQ(engine.measure(kGreeting, kTextSize, TextStyle::Monospace), builtinGreeting());
  EXPECT_EQ(countLoadErrors(errors, folder_ / "NoMono.ttf"), 1u);
}

TEST_F(FontSettingsTest, GlyphsMissingFromTheFontComeFromTheBuiltInFont) {
  // Never given fonts, so it measures and draws with the built-in font alone.
  TextEngine builtin;
  TextEngine custom;
  custom.setFonts({test::liberation("LiberationSans-Regular.ttf"), ""});
  const char* lacking[] = {"\xC6\x80", "\xEF\xBF\xBD", "\xFF"};  // U+0180, U+FFFD, invalid
  // Each character alone must measure as the built-in font's glyph.
  for (const char* text : lacking) {
    EXPECT_EQ(custom.measure(text, kTextSize, TextStyle::Regular).width,
              builtin.measure(text, kTextSize, TextStyle::Regular).width)
        << text;
  }
  // Fallback happens per character, not per string: the custom "H" and the built-in U+0180 add up
  // with nothing in between.
  EXPECT_EQ(custom.measure("H\xC6\x80", kTextSize, TextStyle::Regular).width,
            custom.measure("H", kTextSize, TextStyle::Regular).width +
                builtin.measure("\xC6\x80", kTextSize, TextStyle::Regular).width);

  // Drawn too: the built-in glyph's ink, at the custom font's baseline.
  const Image image = custom.render("\xC6\x80", kTextSize, TextStyle::Regular, 2, {0, 0, 0, 255});
  // The image must have pixels, or the ink count below would pass on nothing.
  ASSERT_GT(image.width, 0);
  int ink = 0;
  // Starting at 3 and stepping by 4 reads the alpha byte of each RGBA pixel.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) ink += image.rgba[i] > 0;
  // More than 20 inked pixels shows a glyph was really drawn, not a blank space of its width.
  EXPECT_GT(ink, 20);
}

}  // namespace
}  // namespace sprig
