#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "settings.h"

namespace sprig {
namespace {

std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

struct DecodeCase {
  std::string name;
  std::string bytes;
  Settings expected;
  std::string errorHas;  // empty: no error
};

class DecodeSettings : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeSettings, KeepsWhatDecodedAndNamesWhatDidNot) {
  const DecodeCase& c = GetParam();
  const SettingsDecoding result = decodeSettings(c.bytes);
  EXPECT_EQ(result.settings, c.expected);
  if (c.errorHas.empty()) {
    EXPECT_FALSE(result.error) << *result.error;
  } else {
    ASSERT_TRUE(result.error);
    EXPECT_NE(result.error->find(c.errorHas), std::string::npos) << *result.error;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DecodeSettings,
    testing::Values(
        DecodeCase{"Empty", "", {}, ""}, DecodeCase{"Whitespace", " \n\t\r\n ", {}, ""},
        DecodeCase{"EmptyObject", "{}", {}, ""},
        DecodeCase{"AllKeys",
                   R"({"theme":"light","scale":1.5,"primary_color":"orange"})",
                   {"light", 1.5f, "orange"},
                   ""},
        DecodeCase{"IntegerScale", R"({"scale":2})", {"", 2.0f, ""}, ""},
        DecodeCase{"UnknownKeyOnly", R"({"colour":"red"})", {}, ""},
        DecodeCase{
            "UnknownKeyBesideKnown", R"({"fonts":[1,2],"theme":"dark"})", {"dark", 0, ""}, ""},
        DecodeCase{"CaseKept", R"({"theme":"Dark"})", {"Dark", 0, ""}, ""},
        DecodeCase{"Truncated", R"({"theme":"li)", {}, "parse error"},
        DecodeCase{"TrailingGarbage", R"({"theme":"light"} x)", {}, "parse error"},
        DecodeCase{"InvalidUtf8", "{\"theme\":\"\xff\"}", {}, "parse error"},
        DecodeCase{"NotAnObjectArray", R"(["theme","light"])", {}, "JSON object, but are array"},
        DecodeCase{"NotAnObjectString", R"("light")", {}, "JSON object, but are string"},
        DecodeCase{"NotAnObjectNull", "null", {}, "JSON object, but are null"},
        DecodeCase{"WrongScaleKeepsTheme",
                   R"({"theme":"light","scale":"big"})",
                   {"light", 0, ""},
                   R"("scale" must be a number, but is string)"},
        DecodeCase{"BooleanIsNoNumber", R"({"scale":true})", {}, "but is boolean"},
        DecodeCase{"WrongThemeKeepsColour",
                   R"({"theme":3,"primary_color":"red"})",
                   {"", 0, "red"},
                   R"("theme" must be a string, but is number)"},
        DecodeCase{"NullTheme", R"({"theme":null})", {}, "but is null"},
        DecodeCase{"ScaleBeyondFloat",
                   R"({"scale":1e300,"theme":"light"})",
                   {"light", 0, ""},
                   "out of range"},
        DecodeCase{"TwoWrongKeysOneCause",
                   R"({"theme":1,"primary_color":2})",
                   {},
                   R"("theme" must be a string, but is number; "primary_color")"},
        // Numbers beyond a double are valid JSON, though the parser refuses them by itself.
        DecodeCase{"ScaleBeyondADouble",
                   R"({"theme":"light","scale":1e400})",
                   {"light", 0, ""},
                   R"("scale" is out of range: 1e400)"},
        DecodeCase{"ScaleBeyondADoubleFirst",
                   R"({"scale":-1e400,"primary_color":"red"})",
                   {"", 0, "red"},
                   R"("scale" is out of range: -1e400)"},
        DecodeCase{"ScaleJustBeyondADouble", R"({"scale":1.8e308})", {}, "out of range: 1.8e308"},
        DecodeCase{"ScaleTheLargestDouble",
                   R"({"scale":1.7976931348623157e308})",
                   {},
                   "out of range: 1.7976931348623157e308"},
        DecodeCase{"ScaleAnIntegerBeyondADouble",
                   R"({"scale":1)" + std::string(400, '0') + "}",
                   {},
                   R"("scale" is out of range: 1)" + std::string(39, '0') + "... (401 characters)"},
        DecodeCase{"ScaleBelowTheSmallestDoubleIsZero", R"({"scale":1e-400})", {}, ""},
        DecodeCase{"ScaleTenToThe307thAsAFraction",
                   R"({"scale":0.000001e313})",
                   {},
                   "out of range"},
        DecodeCase{
            "ScaleTheLargestFloat", R"({"scale":3.4028234e38})", {"", 3.4028234e38f, ""}, ""},
        DecodeCase{"BeyondADoubleWhereNothingIsKept",
                   R"({"x":1e400,"y":[-1e99999,{"scale":1e400}],"theme":"dark"})",
                   {"dark", 0, ""},
                   ""},
        DecodeCase{"BeyondADoubleAlone", "1e400", {}, "JSON object, but are number"},
        DecodeCase{"ThemeBeyondADouble", R"({"theme":1e400})", {}, "but is number"},
        // Not one number: the parser reports what it makes of it.
        DecodeCase{"NotANumberBeyondADouble", R"({"scale":1e400e})", {}, "json.exception"},
        // Of a key given twice the last one counts, right or wrong.
        DecodeCase{"LastOfTwoWrong", R"({"scale":2,"scale":"x"})", {}, "but is string"},
        DecodeCase{"NestedKeysAreNotSettings", R"({"inner":{"theme":"light"}})", {}, ""},
        DecodeCase{"EscapedKeyName", R"({"\u0074heme":"light"})", {"light", 0, ""}, ""},
        DecodeCase{"NulEndsTheDocument",
                   std::string(R"({"theme":"dark"})") + '\0' + "x",
                   {"dark", 0, ""},
                   ""}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

TEST(DecodeSettings, DeepNestingIsAnErrorNotACrash) {
  const std::string unclosed(200000, '[');
  EXPECT_TRUE(decodeSettings(unclosed).error);

  const std::string closed = std::string(200000, '[') + std::string(200000, ']');
  const SettingsDecoding result = decodeSettings(closed);
  ASSERT_TRUE(result.error);
  EXPECT_NE(result.error->find("but are array"), std::string::npos);
}

// Bytes through a source in chunks of one, three and the default: the same reading.
TEST(DecodeSettings, ChunksMakeNoDifference) {
  const std::string bytes =
      R"({"notes":"é\n\ud83d\ude00","scale":1.5e0,"x":[1e400,true,null],"theme":"light"})";
  const SettingsDecoding whole = decodeSettings(bytes);
  ASSERT_EQ(whole, (SettingsDecoding{{"light", 1.5f, ""}, std::nullopt}));
  for (std::size_t chunk : {1, 3}) {
    std::size_t at = 0;
    EXPECT_EQ(decodeSettings([&](std::span<char> buffer) {
                const std::size_t n = std::min({chunk, buffer.size(), bytes.size() - at});
                bytes.copy(buffer.data(), n, at);
                at += n;
                return n;
              }),
              whole)
        << chunk;
  }
}

// Strings and numbers of keys that are not kept are held only up to a length, and their rest
// is checked by the parser's rules as it goes by. With the shortest length the same documents
// must read the same, and be refused the same, as with the default one that holds them whole.
struct ShortenedCase {
  std::string name;
  std::string bytes;
  Settings expected;
  bool error;
};

class ShortenedTokens : public testing::TestWithParam<ShortenedCase> {};

TEST_P(ShortenedTokens, ReadAsWhole) {
  const ShortenedCase& c = GetParam();
  ASSERT_GT(c.bytes.size(), 2 * kShortestCopiedToken) << "long enough to be shortened";
  std::string_view rest = c.bytes;
  const SettingsDecoding shortened = decodeSettings(
      [&](std::span<char> buffer) {
        const std::size_t n = std::min(buffer.size(), rest.size());
        rest.copy(buffer.data(), n);
        rest.remove_prefix(n);
        return n;
      },
      0);
  const SettingsDecoding whole = decodeSettings(c.bytes);
  EXPECT_EQ(whole.settings, c.expected);
  EXPECT_EQ(whole.error.has_value(), c.error) << whole.error.value_or("");
  EXPECT_EQ(shortened.settings, c.expected);
  EXPECT_EQ(shortened.error.has_value(), c.error) << shortened.error.value_or("");
}

const std::string kFill(200, 'x');
const std::string kLongNumber = "1" + std::string(200, '0');
std::string unknownThenTheme(const std::string& value) {
  return R"({"notes":)" + value + R"(,"theme":"light"})";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShortenedTokens,
    testing::Values(
        ShortenedCase{"Ascii", unknownThenTheme('"' + kFill + '"'), {"light", 0, ""}, false},
        // Each kind of character straddling the place a string would be cut.
        ShortenedCase{"TwoByteCharacters",
                      unknownThenTheme('"' + repeat("\xC3\xA9", 100) + '"'),
                      {"light", 0, ""},
                      false},
        ShortenedCase{"FourByteCharacters",
                      unknownThenTheme('"' + repeat("a\xF0\x9F\x98\x80", 50) + '"'),
                      {"light", 0, ""},
                      false},
        ShortenedCase{"Escapes",
                      unknownThenTheme('"' + repeat(R"(\n\"\\\u00e9x)", 30) + '"'),
                      {"light", 0, ""},
                      false},
        ShortenedCase{"SurrogatePairs",
                      unknownThenTheme('"' + repeat(R"(a\ud83d\ude00)", 30) + '"'),
                      {"light", 0, ""},
                      false},
        ShortenedCase{
            "LongKeyName", R"({")" + kFill + R"(":1,"theme":"light"})", {"light", 0, ""}, false},
        ShortenedCase{"KeptThemeIsWhole", R"({"theme":")" + kFill + R"("})", {kFill, 0, ""}, false},
        ShortenedCase{
            "LongNumber", unknownThenTheme(kLongNumber + ".5e-3"), {"light", 0, ""}, false},
        ShortenedCase{
            "KeptLongScale", R"({"scale":1.)" + std::string(200, '0') + "}", {"", 1, ""}, false},
        ShortenedCase{"KeptLongScaleBeyondADouble",
                      R"({"scale":)" + kLongNumber + kLongNumber + "}",
                      {},
                      true},
        // Faults past the place a string would be cut: the document is not JSON.
        ShortenedCase{"IllFormedByte", unknownThenTheme('"' + kFill + "\xFF\""), {}, true},
        ShortenedCase{"Overlong", unknownThenTheme('"' + kFill + "\xC0\xAF\""), {}, true},
        ShortenedCase{
            "EncodedSurrogate", unknownThenTheme('"' + kFill + "\xED\xA0\x80\""), {}, true},
        ShortenedCase{"CutShortCharacter", unknownThenTheme('"' + kFill + "\xE2\x82\""), {}, true},
        ShortenedCase{"ControlCharacter", unknownThenTheme('"' + kFill + "\t\""), {}, true},
        ShortenedCase{"BadEscape", unknownThenTheme('"' + kFill + R"(\x")"), {}, true},
        ShortenedCase{"ShortUnicodeEscape", unknownThenTheme('"' + kFill + R"(\u12g4")"), {}, true},
        ShortenedCase{"LoneHighSurrogate", unknownThenTheme('"' + kFill + R"(\ud83dx")"), {}, true},
        ShortenedCase{"HighSurrogateThenNotLow",
                      unknownThenTheme('"' + kFill + R"(\ud83d\u0041")"),
                      {},
                      true},
        ShortenedCase{"LoneLowSurrogate", unknownThenTheme('"' + kFill + R"(\ude00")"), {}, true},
        ShortenedCase{"Unterminated", R"({"theme":"light","notes":")" + kFill, {}, true},
        ShortenedCase{"NotANumber", unknownThenTheme(kLongNumber + ".e5"), {}, true},
        ShortenedCase{"TwoNumbers", unknownThenTheme(kLongNumber + "-1"), {}, true}),
    [](const testing::TestParamInfo<ShortenedCase>& info) { return info.param.name; });

TEST(DecodeSettings, NulBytesAreNotWhitespace) {
  EXPECT_TRUE(decodeSettings(std::string(3, '\0')).error);
}

}  // namespace
}  // namespace sprig
