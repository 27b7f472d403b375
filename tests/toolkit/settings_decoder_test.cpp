/*
 * Table tests for decodeSettings, which turns a settings document's bytes into a Settings value
 * plus an optional error message. Each DecodeCase goes through one parameterized test. That test
 * compares the decoded settings in every case, error or not, and checks the error for a substring
 * only when one is expected. The cases cover empty and non-object input, keys of the wrong type
 * that leave their neighbours applied, parse errors that keep what was read before them, how long
 * tokens are quoted in messages, and where "scale" passes from a float to out of range. A separate
 * test covers very deep nesting.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <string_view>

#include "settings.h"

namespace sprig {
namespace {

// One row of the table: decodeSettings gets only `bytes`, and the other fields are what the test
// checks against.
struct DecodeCase {
  // Also becomes the suffix of the test's name through the generator at the end of the
  // instantiation, so each one must be unique and made only of letters, digits or underscores.
  std::string name;
  // Raw input, held in a std::string so that NUL and ill-formed UTF-8 bytes survive, as in
  // NulEndsTheDocument, which appends '\0' to a literal.
  std::string bytes;
  // Compared in every case, so in an error case it lists exactly the keys that still applied, e.g.
  // {"light", 0, ""} when "scale" had the wrong type.
  Settings expected;
  // Otherwise a fragment that must occur somewhere in the message, not the whole message.
  std::string errorHas;  // empty: no error
};
// A case shows as its name, in failures and in the list of tests.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

// Empty fixture: it only binds the parameter type for TEST_P.
class DecodeSettings : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeSettings, KeepsWhatDecodedAndNamesWhatDidNot) {
  const DecodeCase& c = GetParam();
  const SettingsDecoding result = decodeSettings(c.bytes);
  // Checked whether or not an error is expected, so a case also fails when an error throws away
  // keys it should have kept, e.g. WrongThemeKeepsColor expects primary_color "red" beside the
  // theme error.
  EXPECT_EQ(result.settings, c.expected);
  if (c.errorHas.empty()) {
    // The streamed message is evaluated only when the expectation fails, that is when an error is
    // present, so the dereference is reached only then.
    EXPECT_FALSE(result.error) << *result.error;
  } else {
    // ASSERT rather than EXPECT: when the error is missing, the test stops before the find below
    // would dereference it.
    ASSERT_TRUE(result.error);
    EXPECT_NE(result.error->find(c.errorHas), std::string::npos) << *result.error;
  }
}

// Built once, at static initialisation, and used by the long-string case, which checks that the
// message quotes only the two ends of the token.
const std::string kLongString(100000, 'x');

// The generator returns each case's name, which then appears after the test name in failures and
// in the list of tests.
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
        DecodeCase{"NegativeIntegerScale", R"({"scale":-3})", {"", -3.0f, ""}, ""},
        DecodeCase{"UnsignedIntegerScale", R"({"scale":18446744073709551615})",
                   {"", 18446744073709551615.0f, ""}, ""},
        DecodeCase{"UnknownKeyOnly", R"({"colour":"red"})", {}, ""},
        DecodeCase{
            "UnknownKeyBesideKnown", R"({"fonts":[1,2],"theme":"dark"})", {"dark", 0, ""}, ""},
        DecodeCase{"CaseKept", R"({"theme":"Dark"})", {"Dark", 0, ""}, ""},
        DecodeCase{"NotAnObjectArray", R"(["theme","light"])", {}, "JSON object, but are array"},
        DecodeCase{"NotAnObjectString", R"("light")", {}, "JSON object, but are string"},
        DecodeCase{"NotAnObjectNull", "null", {}, "JSON object, but are null"},
        DecodeCase{"WrongScaleKeepsTheme",
                   R"({"theme":"light","scale":"big"})",
                   {"light", 0, ""},
                   R"("scale" must be a number, but is string)"},
        DecodeCase{"BooleanIsNoNumber", R"({"scale":true})", {}, "but is boolean"},
        DecodeCase{"WrongThemeKeepsColor",
                   R"({"theme":3,"primary_color":"red"})",
                   {"", 0, "red"},
                   R"("theme" must be a string, but is number)"},
        DecodeCase{"NullTheme", R"({"theme":null})", {}, "but is null"},
        DecodeCase{"TwoWrongKeysOneCause",
                   R"({"theme":1,"primary_color":2})",
                   {},
                   R"("theme" must be a string, but is number; "primary_color")"},
        // Of a key given twice the last one counts, right or wrong.
        DecodeCase{"LastOfTwoWrong", R"({"scale":2,"scale":"x"})", {}, "but is string"},
        DecodeCase{"NestedKeysAreNotSettings", R"({"inner":{"theme":"light"}})", {}, ""},
        DecodeCase{"KeysInAnArrayAreNotSettings", R"({"list":[{"theme":"light"}]})", {}, ""},
        DecodeCase{"EscapedKeyName", R"({"\u0074heme":"light"})", {"light", 0, ""}, ""},
        // The parser takes a NUL byte for the end of its input.
        DecodeCase{"NulEndsTheDocument",
                   std::string(R"({"theme":"dark"})") + '\0' + "x",
                   {"dark", 0, ""},
                   ""},
        DecodeCase{"NulBytesAreNotWhitespace", std::string(3, '\0'), {}, "parse error"},
        DecodeCase{"AByteOrderMarkAloneIsNoWhitespace", "\xEF\xBB\xBF", {}, "parse error"},

        // A parse error ends the document where it stands: the keys read before it apply.
        DecodeCase{"Truncated", R"({"theme":"li)", {}, "parse error"},
        DecodeCase{"TruncatedAfterAKey", R"({"theme":"light","scale":)", {"light", 0, ""},
                   "unexpected end of input"},
        DecodeCase{"TrailingGarbage", R"({"theme":"light"} x)", {"light", 0, ""}, "parse error"},
        DecodeCase{"InvalidUtf8", "{\"theme\":\"\xff\"}", {}, "ill-formed UTF-8 byte"},
        DecodeCase{"InvalidUtf8AfterAKey", "{\"primary_color\":\"red\",\"theme\":\"\xC0\xAF\"}",
                   {"", 0, "red"}, "ill-formed UTF-8 byte"},
        DecodeCase{"ParseErrorAndWrongType", R"({"scale":"x","theme":"dark",})", {"dark", 0, ""},
                   R"(parse error at line 1, column 29: syntax error while parsing object key - )"
                   R"(unexpected '}'; expected string literal; "scale" must be a number)"},
        // Key by key, of a key given twice: the second ends unread.
        DecodeCase{"TruncatedSecondOccurrence", R"({"theme":"dark","theme":"li)", {}, "parse error"},
        // A long token is quoted by its two ends, at whole characters.
        DecodeCase{"ALongStringIsQuotedShort",
                   "{\"notes\":\"" + kLongString + "\xC3\xA9\xC3\xA9\xC3\xA9\x01\"}",
                   {},
                   "last read: '\"xxxxxxxxxxxxxxxxxxxxxxx... (100015 bytes) ..." +
                       std::string(26, 'x') + "\xC3\xA9\xC3\xA9\xC3\xA9<U+0001>'"},

        // "scale" is a float: a double that rounds to a finite float is taken, rounded to
        // nearest; only those that would round to infinity are out of range.
        DecodeCase{
            "ScaleTheLargestFloat", R"({"scale":3.4028234e38})", {"", 3.4028234e38f, ""}, ""},
        DecodeCase{"ScaleRoundsDownToTheLargestFloat", R"({"scale":3.4028235e38})",
                   {"", std::numeric_limits<float>::max(), ""}, ""},
        DecodeCase{"ScaleFurtherRoundsDownToTheLargestFloat", R"({"scale":3.40282356e38})",
                   {"", std::numeric_limits<float>::max(), ""}, ""},
        DecodeCase{"ScaleJustBelowHalfwayToTwoToThe128", R"({"scale":-3.4028235677973362e38})",
                   {"", -std::numeric_limits<float>::max(), ""}, ""},
        // 2^128 - 2^103, halfway: the tie goes to the even neighbour, infinity.
        DecodeCase{"ScaleHalfwayToTwoToThe128",
                   R"({"scale":340282356779733661637539395458142568448})", {},
                   R"("scale" is out of range: 340282356779733661637539395458142568448)"},
        DecodeCase{"ScaleRoundsUpToInfinity", R"({"scale":3.4028236e38,"theme":"light"})",
                   {"light", 0, ""}, R"("scale" is out of range: 3.4028236e38)"},
        DecodeCase{"ScaleBeyondFloat",
                   R"({"scale":-1e300,"theme":"light"})",
                   {"light", 0, ""},
                   R"("scale" is out of range: -1e300)"},
        DecodeCase{"ALongScaleBeyondFloatIsQuotedShort",
                   R"({"scale":1.)" + std::string(200, '0') + "e300}", {},
                   R"("scale" is out of range: 1.)" + std::string(22, '0') + "... (206 bytes) ..." +
                       std::string(36, '0') + "e300"},
        DecodeCase{"ScaleTheLargestDouble", R"({"scale":1.7976931348623157e308})", {},
                   "out of range: 1.7976931348623157e308"},
        DecodeCase{"ScaleBelowTheSmallestFloatIsZero", R"({"scale":1e-50})", {}, ""},
        DecodeCase{"ScaleBelowTheSmallestDoubleIsZero", R"({"scale":1e-400})", {}, ""},
        // Beyond a double the parser refuses the number: a parse error there, anywhere in the
        // document.
        DecodeCase{"ScaleBeyondADouble",
                   R"({"theme":"light","scale":1e400,"primary_color":"red"})",
                   {"light", 0, ""},
                   "[json.exception.out_of_range.406] number overflow parsing '1e400'"},
        DecodeCase{"ScaleBeyondADoubleFirst",
                   R"({"scale":-1e400,"primary_color":"red"})",
                   {},
                   "number overflow parsing '-1e400'"},
        DecodeCase{"BeyondADoubleUnderAnUnknownKey",
                   R"({"theme":"dark","x":[1e400],"primary_color":"red"})", {"dark", 0, ""},
                   "number overflow parsing '1e400'"},
        DecodeCase{"AnIntegerBeyondADouble", R"({"scale":1)" + std::string(400, '0') + "}", {},
                   "number overflow parsing '100000000000000000000000... (401 bytes) ..."},
        DecodeCase{"BeyondADoubleAlone", "1e400", {}, "number overflow"},
        DecodeCase{"NotANumber", R"({"scale":1.e5})", {}, "json.exception.parse_error"}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

// 200000 open brackets, first unclosed and then closed: decoding must return with an error in both
// cases rather than crash. The balanced document is read to its end, so the test expects the error
// for a top-level array.
TEST(DecodeSettings, DeepNestingIsAnErrorNotACrash) {
  const std::string unclosed(200000, '[');
  // Only the presence of an error is checked here, not its text.
  EXPECT_TRUE(decodeSettings(unclosed).error);

  const std::string closed = std::string(200000, '[') + std::string(200000, ']');
  const SettingsDecoding result = decodeSettings(closed);
  ASSERT_TRUE(result.error);
  EXPECT_NE(result.error->find("but are array"), std::string::npos);
}

}  // namespace
}  // namespace sprig
