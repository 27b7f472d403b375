#include <gtest/gtest.h>

#include <string>

#include "settings.h"

namespace sprig {
namespace {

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
                   R"("theme" must be a string, but is number; "primary_color")"}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

TEST(DecodeSettings, DeepNestingIsAnErrorNotACrash) {
  const std::string unclosed(200000, '[');
  EXPECT_TRUE(decodeSettings(unclosed).error);

  const std::string closed = std::string(200000, '[') + std::string(200000, ']');
  const SettingsDecoding result = decodeSettings(closed);
  ASSERT_TRUE(result.error);
  EXPECT_NE(result.error->find("but are array"), std::string::npos);
}

TEST(DecodeSettings, NulBytesAreNotWhitespace) {
  EXPECT_TRUE(decodeSettings(std::string(3, '\0')).error);
}

}  // namespace
}  // namespace sprig
