// The settings file as the app reads it at creation: what is silent, what is one error entry,
// and what still applies.
#include "settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

#include "app.h"
#include "harness.h"

namespace sprig::test {
namespace {

using Start = SettingsStart;

std::vector<std::string> linesOf(const std::string& entry) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = entry.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(entry.substr(start, end - start));
  }
  if (start < entry.size()) lines.push_back(entry.substr(start));
  return lines;
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// One entry of three lines: the message, the cause (which holds `cause`), and where it was
// reported, named relative to the project.
void expectOneSettingsError(const std::vector<std::string>& entries, const std::string& cause) {
  ASSERT_EQ(entries.size(), 1u);
  const std::vector<std::string> lines = linesOf(entries[0]);
  ASSERT_EQ(lines.size(), 3u) << entries[0];
  EXPECT_TRUE(endsWith(lines[0], " sprig error: Settings load error:")) << lines[0];
  EXPECT_NE(lines[1].find("   Cause: "), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find(cause), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("   At: toolkit/src/app.cpp:"), std::string::npos) << lines[2];
}

TEST(SettingsFile, AbsentFileOrFolderIsSilentAndCreatesNothing) {
  for (bool withFolder : {false, true}) {
    Start start;
    if (withFolder) std::filesystem::create_directory(start.documents.path() + "/sprig");
    start.create();
    EXPECT_TRUE(start.errors.entries.empty());
    EXPECT_EQ(start.app->settings(), Settings{});
    EXPECT_EQ(start.documents.contents().size(), withFolder ? 1u : 0u);
  }
}

// A file's bytes, made when its test runs: large ones built with the table would be made and
// copied each time the test program starts, even only to list its tests.
using MakeBytes = std::function<std::string()>;

MakeBytes text(std::string bytes) {
  return [bytes = std::move(bytes)] { return bytes; };
}

struct SilentCase {
  std::string name;
  MakeBytes bytes;
  Settings expected;
};
// A case shows as its name, in failures and in the list of tests.
void PrintTo(const SilentCase& c, std::ostream* out) { *out << c.name; }

class SilentSettings : public testing::TestWithParam<SilentCase> {};

TEST_P(SilentSettings, LogNothing) {
  Start start;
  start.documents.writeSettings(GetParam().bytes());
  start.create();
  EXPECT_TRUE(start.errors.entries.empty()) << start.errors.entries.front();
  EXPECT_EQ(start.app->settings(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SilentSettings,
    testing::Values(SilentCase{"Empty", text(""), {}},
                    SilentCase{"Whitespace", text("\n  \t\r\n"), {}},
                    SilentCase{"UnknownKeyOnly", text(R"({"accent":"blue"})"), {}},
                    SilentCase{"AllKeys",
                               text(R"({"theme":"light","scale":1.25,"primary_color":"red"})"),
                               {"light", 1.25f, "red"}},
                    SilentCase{"ThreeMebibytesOfWhitespace",
                               [] { return std::string(3 << 20, ' '); },
                               {}}),
    [](const testing::TestParamInfo<SilentCase>& info) { return info.param.name; });

std::string numbers(int count) {
  std::string list = "[0";
  for (int i = 1; i < count; ++i) list += "," + std::to_string(i);
  return list + "]";
}

// A valid file applies whatever its size: it is read as a stream, and the parser holds one
// token at a time.
INSTANTIATE_TEST_SUITE_P(
    LargeValidFiles, SilentSettings,
    testing::Values(SilentCase{"PaddedWithThreeMebibytesOfWhitespace",
                               [] { return R"({"theme":"light"})" + std::string(3 << 20, ' '); },
                               {"light", 0, ""}},
                    SilentCase{"ThreeMebibytesOfWhitespaceFirst",
                               [] { return std::string(3 << 20, '\n') + R"({"theme":"light"})"; },
                               {"light", 0, ""}},
                    SilentCase{
                        "ThreeMebibyteStringUnderAnUnknownKey",
                        [] { return R"({"notes":")" + std::string(3 << 20, 'x') + R"(","theme":"light"})"; },
                        {"light", 0, ""}},
                    SilentCase{"ThreeMebibyteKeyName",
                               [] { return R"({")" + std::string(3 << 20, 'k') + R"(":true,"theme":"light"})"; },
                               {"light", 0, ""}},
                    SilentCase{"ThreeHundredThousandNumbersUnderAnUnknownKey",
                               [] { return R"({"data":)" + numbers(300000) + R"(,"theme":"light","scale":2})"; },
                               {"light", 2.0f, ""}}),
    [](const testing::TestParamInfo<SilentCase>& info) { return info.param.name; });

struct FaultyCase {
  std::string name;
  std::string bytes;
  std::string cause;
  Variant variant;  // what theme selection made of what decoded, with a dark system
};
// A case shows as its name, in failures and in the list of tests.
void PrintTo(const FaultyCase& c, std::ostream* out) { *out << c.name; }

class FaultySettings : public testing::TestWithParam<FaultyCase> {};

TEST_P(FaultySettings, LogOneEntryAtStartAndKeepWhatDecoded) {
  Start start;
  start.documents.writeSettings(GetParam().bytes);
  start.create();
  expectOneSettingsError(start.errors.entries, GetParam().cause);
  EXPECT_EQ(start.app->theme().variant(), GetParam().variant);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FaultySettings,
    testing::Values(
        // A parse error ends the file where it stands: what was read before it applies.
        FaultyCase{"Malformed", "{\"theme\": \"light\"", "parse error", Variant::Light},
        FaultyCase{"MalformedBeforeTheTheme", "{\"scale\": 2 \"theme\": \"light\"}",
                   "parse error", Variant::Dark},
        FaultyCase{"NotAnObject", "[\"light\"]", "must be a JSON object, but are array",
                   Variant::Dark},
        FaultyCase{"WrongTypedScaleKeepsTheme", R"({"theme":"light","scale":"2"})",
                   R"(Cause: "scale" must be a number, but is string)", Variant::Light},
        FaultyCase{"WrongTypedTheme", R"({"theme":true})", R"("theme" must be a string)",
                   Variant::Dark},
        // The parser refuses a number beyond a double, wherever it stands: a parse error there.
        FaultyCase{"ScaleBeyondADoubleAfterTheTheme", R"({"theme":"light","scale":1e400})",
                   "Cause: [json.exception.out_of_range.406] number overflow parsing '1e400'",
                   Variant::Light},
        FaultyCase{"ScaleBeyondADoubleBeforeTheTheme", R"({"scale":1e400,"theme":"light"})",
                   "number overflow parsing '1e400'", Variant::Dark},
        FaultyCase{"BeyondADoubleUnderAnUnknownKey",
                   R"({"theme":"light","big":[-1e999999],"primary_color":"red"})",
                   "number overflow parsing '-1e999999'", Variant::Light},
        FaultyCase{"HundredThousandDigitsUnderAnUnknownKey",
                   R"({"n":1)" + std::string(100000, '0') + R"(,"theme":"light"})",
                   "number overflow parsing '100000000000000000000000... (100001 bytes) ...",
                   Variant::Dark},
        // The end of a long string is checked, though not kept; the cause quotes its two ends.
        FaultyCase{"AnIllFormedByteDeepInALongString",
                   R"({"theme":"light","notes":")" + std::string(1 << 20, 'x') + "\xff\"}",
                   "Cause: [json.exception.parse_error.101] parse error at line 1, column "
                   "1048603: syntax error while parsing value - invalid string: ill-formed UTF-8 "
                   "byte; last read: '\"xxxxxxxxxxxxxxxxxxxxxxx... (1048578 bytes) ..." +
                       std::string(39, 'x') + "\\xff'",
                   Variant::Light}),
    [](const testing::TestParamInfo<FaultyCase>& info) { return info.param.name; });

TEST(SettingsFile, ADirectoryInItsPlaceIsAnError) {
  Start start;
  std::filesystem::create_directories(start.documents.settingsPath());
  start.create();
  expectOneSettingsError(start.errors.entries, "is a directory");
}

TEST(SettingsFile, AFifoInItsPlaceIsAnErrorNotAHang) {
  Start start;
  std::filesystem::create_directories(start.documents.path() + "/sprig");
  ASSERT_EQ(mkfifo(start.documents.settingsPath().c_str(), 0600), 0);
  start.create();
  expectOneSettingsError(start.errors.entries, "not a regular file");
}

TEST(SettingsFile, AnUnreadableFileIsAnError) {
  Start start;
  start.documents.writeSettings(R"({"theme":"light"})");
  ASSERT_EQ(chmod(start.documents.settingsPath().c_str(), 0), 0);
  if (geteuid() != 0) {
    start.create();
    expectOneSettingsError(start.errors.entries, "Permission denied");
    return;
  }
  // Permissions do not stop root: the app is made by `nobody`, in a child, over folders it may
  // pass through.
  for (const std::string& folder : {start.documents.path(), start.documents.path() + "/sprig"}) {
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    start.create();
    expectOneSettingsError(start.errors.entries, "Permission denied");
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not become nobody; 1: see the child's failure";
}

// Open fails for a reason other than absence, as it would for a file without permissions.
TEST(SettingsFile, APathThatCannotBeOpenedIsAnError) {
  Start start;
  start.documents.reportAs(start.documents.path() + "/" + std::string(300, 'x'));
  start.create();
  expectOneSettingsError(start.errors.entries, "File name too long");
}

TEST(SettingsFile, WithoutADocumentsDirectoryNothingIsRead) {
  Start start;
  start.documents.reportAs("");
  start.create();
  EXPECT_TRUE(start.errors.entries.empty());
  EXPECT_EQ(start.app->settings(), Settings{});
}

TEST(SettingsFile, AFileWhereTheFolderShouldBeIsAnError) {
  Start start;
  std::ofstream(start.documents.path() + "/sprig") << "{}";
  start.create();
  expectOneSettingsError(start.errors.entries, "Not a directory");
}

TEST(SettingsFile, IsReadAtCreationOnlyAndNeverWritten) {
  Start start;
  const std::string bytes = R"({"theme":"light"})";
  start.documents.writeSettings(bytes);
  start.create();
  start.documents.writeSettings(R"({"theme":"dark"})");
  start.app->selectTheme();
  EXPECT_EQ(start.app->theme().variant(), Variant::Light) << "not read again";
  EXPECT_EQ(start.documents.contents(), (std::vector<std::string>{"sprig", "sprig/settings.json"}));
}

}  // namespace
}  // namespace sprig::test
