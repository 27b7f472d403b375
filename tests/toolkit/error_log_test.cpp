// The error log's entries stay three lines of printable text whatever their message and cause
// carry: a font path from the environment, a JSON parser quoting a file's bytes.
#include "error_log.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app.h"
#include "harness.h"

namespace sprig::test {
namespace {

// The entry's lines, each without its "date time" prefix.
std::vector<std::string> linesOf(const std::string& entry) {
  std::vector<std::string> lines;
  std::istringstream in(entry);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line.size() > 19 ? line.substr(19) : line);
  }
  return lines;
}

struct EscapeCase {
  std::string name;
  std::string text;
  std::string logged;
};

class ErrorLogEscape : public testing::TestWithParam<EscapeCase> {};

TEST_P(ErrorLogEscape, MessageAndCauseAreOneLineEach) {
  test_support::ErrorCapture errors;
  logError(GetParam().text, GetParam().text);
  ASSERT_EQ(errors.entries.size(), 1u);
  std::vector<std::string> lines = linesOf(errors.entries[0]);
  ASSERT_EQ(lines.size(), 3u) << errors.entries[0];
  EXPECT_EQ(lines[0], " sprig error: " + GetParam().logged);
  EXPECT_EQ(lines[1], "   Cause: " + GetParam().logged);
  EXPECT_EQ(lines[2].rfind("   At: ", 0), 0u) << lines[2];
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ErrorLogEscape,
    testing::Values(
        EscapeCase{"Plain", "/fonts/Noto Sans-Regular.ttf", "/fonts/Noto Sans-Regular.ttf"},
        EscapeCase{"ForgedEntry", "/x\n2026/01/01 00:00:00 sprig error: FAKE\n-Regular.ttf",
                   "/x\\n2026/01/01 00:00:00 sprig error: FAKE\\n-Regular.ttf"},
        EscapeCase{"CarriageReturnAndTab", "a\rb\tc", "a\\rb\\tc"},
        EscapeCase{"OtherControls", std::string("a\0b\x1b[2J\x7f", 8), "a\\x00b\\x1b[2J\\x7f"},
        EscapeCase{"Utf8KeptAsItIs", "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x98\x80",
                   "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x98\x80"},
        EscapeCase{"InvalidBytes", "\xff\xfe", "\\xff\\xfe"},
        EscapeCase{"TruncatedSequence", "ab\xe2\x82", "ab\\xe2\\x82"},
        EscapeCase{"Overlong", "\xc0\xaf\xe0\x80\xaf", "\\xc0\\xaf\\xe0\\x80\\xaf"},
        EscapeCase{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        EscapeCase{"BeyondUnicode", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        EscapeCase{"BackslashUnchanged", "C:\\fonts", "C:\\fonts"}),
    [](const auto& info) { return info.param.name; });

// The parser's message quotes the file's first byte; the entry shows it escaped.
TEST(ErrorLogEscape, SettingsFileOfInvalidBytes) {
  SettingsStart start;
  start.documents.writeSettings("\xff{\"theme\":\"light\"}");
  start.create();
  ASSERT_EQ(start.errors.entries.size(), 1u);
  const std::string& entry = start.errors.entries[0];
  EXPECT_EQ(entry.find('\xff'), std::string::npos) << entry;
  EXPECT_NE(entry.find("\\xff"), std::string::npos) << entry;
  EXPECT_EQ(linesOf(entry).size(), 3u) << entry;
}

}  // namespace
}  // namespace sprig::test
