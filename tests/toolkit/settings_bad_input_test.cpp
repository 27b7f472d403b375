// Settings files that no one should write but someone will: odd JSON, odd bytes, odd sizes and
// odd things in the file's place. Each start logs exactly the entry shown (or nothing), keeps
// what decoded, and the app is made in every case.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

#include "app.h"
#include "harness.h"
#include "settings_file.h"

namespace sprig::test {
namespace {

// The cause line of the one entry a start logs, or "" when it logged nothing.
std::string causeOf(const std::vector<std::string>& entries) {
  if (entries.empty()) return "";
  EXPECT_EQ(entries.size(), 1u);
  const std::string& entry = entries[0];
  EXPECT_NE(entry.find(" sprig error: Settings load error:\n"), std::string::npos) << entry;
  const std::size_t cause = entry.find("   Cause: ");
  if (cause == std::string::npos) return "<no cause line>";
  const std::size_t start = cause + 10;
  return entry.substr(start, entry.find('\n', start) - start);
}

using Start = SettingsStart;

struct ContentCase {
  std::string name;
  std::string bytes;
  std::string cause;  // the whole cause line; "" when nothing is logged
  Settings kept;
};
// A case shows as its name, in failures and in the list of tests.
void PrintTo(const ContentCase& c, std::ostream* out) { *out << c.name; }

const std::string kDeep100k = [] {
  std::string nested;
  for (int i = 0; i < 100000; ++i) nested += "{\"a\":";
  nested += "1";
  nested += std::string(100000, '}');
  return nested;
}();

class SettingsContent : public testing::TestWithParam<ContentCase> {};

TEST_P(SettingsContent, LogsExactlyTheCauseAndKeepsWhatDecoded) {
  const ContentCase& c = GetParam();
  Start start;
  start.documents.writeSettings(c.bytes);
  start.create();
  EXPECT_EQ(causeOf(start.errors.entries), c.cause);
  EXPECT_EQ(start.app->settings(), c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsContent,
    testing::Values(
        ContentCase{"Null", "null", "settings must be a JSON object, but are null", {}},
        ContentCase{"EmptyArray", "[]", "settings must be a JSON object, but are array", {}},
        ContentCase{"String", R"("dark")", "settings must be a JSON object, but are string", {}},
        ContentCase{"Number", "1.5", "settings must be a JSON object, but are number", {}},
        ContentCase{"ThemeObject",
                    R"({"theme":{"variant":"dark"},"scale":2})",
                    R"("theme" must be a string, but is object)",
                    {"", 2.0f, ""}},
        ContentCase{"ScaleNull",
                    R"({"scale":null,"theme":"dark"})",
                    R"("scale" must be a number, but is null)",
                    {"dark", 0, ""}},
        ContentCase{"ScaleArray", R"({"scale":[1]})", R"("scale" must be a number, but is array)",
                    {}},
        ContentCase{"PrimaryColorNumber",
                    R"({"primary_color":255,"theme":"light"})",
                    R"("primary_color" must be a string, but is number)",
                    {"light", 0, ""}},
        ContentCase{"PrimaryColorBoolean", R"({"primary_color":false})",
                    R"("primary_color" must be a string, but is boolean)", {}},
        // Names should be unique; where they are not, the last one counts, as in most decoders.
        ContentCase{"DuplicateKeyLastWins", R"({"theme":"dark","theme":"light"})", "",
                    {"light", 0, ""}},
        ContentCase{"DuplicateKeyWrongThenRight", R"({"scale":"x","scale":2})", "",
                    {"", 2.0f, ""}},
        // A byte-order mark is how some editors start every UTF-8 file.
        ContentCase{"ByteOrderMark", "\xEF\xBB\xBF{\"theme\":\"dark\"}", "", {"dark", 0, ""}},
        ContentCase{"InvalidUtf8InKey",
                    "{\"th\xC3\":\"dark\"}",
                    "[json.exception.parse_error.101] parse error at line 1, column 6: syntax "
                    "error while parsing object key - invalid string: ill-formed UTF-8 byte; "
                    "last read: '\"th\\xc3\"'; expected string literal",
                    {}},
        ContentCase{"OverlongUtf8",
                    "{\"theme\":\"\xC0\xAF\"}",
                    "[json.exception.parse_error.101] parse error at line 1, column 11: syntax "
                    "error while parsing value - invalid string: ill-formed UTF-8 byte; last "
                    "read: '\"\\xc0'",
                    {}},
        ContentCase{"LoneSurrogateEscape",
                    R"({"theme":"\ud800"})",
                    "[json.exception.parse_error.101] parse error at line 1, column 17: syntax "
                    "error while parsing value - invalid string: surrogate U+D800..U+DBFF must "
                    "be followed by U+DC00..U+DFFF; last read: '\"\\ud800\"'",
                    {}},
        // 100,000 levels: valid, but nothing the toolkit knows.
        ContentCase{"Nested100kDeepUnknownKey", kDeep100k, "", {}},
        ContentCase{"Nested100kDeepTheme",
                    "{\"scale\":2,\"theme\":" + kDeep100k + "}",
                    R"("theme" must be a string, but is object)",
                    {"", 2.0f, ""}}),
    [](const testing::TestParamInfo<ContentCase>& info) { return info.param.name; });

// What can stand where the file should be.
struct PlaceCase {
  std::string name;
  std::function<void(const std::string& settingsPath)> make;
  std::string cause;  // "%s" is the settings file's path; "" when nothing is logged
};
// A case shows as its name, in failures and in the list of tests.
void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

std::string withPath(std::string text, const std::string& path) {
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path);
  return text;
}

class SettingsInPlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(SettingsInPlace, LogsExactlyTheCause) {
  const PlaceCase& c = GetParam();
  Start start;
  std::filesystem::create_directories(start.documents.path() + "/sprig");
  c.make(start.documents.settingsPath());
  start.create();
  EXPECT_EQ(causeOf(start.errors.entries), withPath(c.cause, start.documents.settingsPath()));
  EXPECT_EQ(start.app->settings(), Settings{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsInPlace,
    testing::Values(
        PlaceCase{"SymlinkLoop", [](const std::string& p) { symlink(p.c_str(), p.c_str()); },
                  "cannot open %s: Too many levels of symbolic links"},
        PlaceCase{"SymlinkPairLoop",
                  [](const std::string& p) {
                    symlink((p + ".b").c_str(), p.c_str());
                    symlink(p.c_str(), (p + ".b").c_str());
                  },
                  "cannot open %s: Too many levels of symbolic links"},
        // Nothing behind the link is nothing there: silent, like an absent file.
        PlaceCase{"DanglingSymlink",
                  [](const std::string& p) { symlink((p + ".gone").c_str(), p.c_str()); }, ""},
        // Sparse, 100 MB of zeros: read as far as its first byte, where the parser sees the end
        // of its input.
        PlaceCase{"HundredMegabytesOfZeros",
                  [](const std::string& p) {
                    const int fd = open(p.c_str(), O_WRONLY | O_CREAT, 0600);
                    ASSERT_GE(fd, 0);
                    ASSERT_EQ(ftruncate(fd, 100 << 20), 0);
                    close(fd);
                  },
                  "[json.exception.parse_error.101] parse error at line 1, column 1: syntax error "
                  "while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        PlaceCase{"SymlinkToAFolder",
                  [](const std::string& p) {
                    std::filesystem::create_directory(p + ".d");
                    symlink((p + ".d").c_str(), p.c_str());
                  },
                  "cannot read %s: it is a directory"}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

// Permissions do not stop root, which runs these tests; the file is read by a child that has
// become `nobody`, as an app of an ordinary user would read it.
TEST(SettingsUnreadable, ModeZeroForAnOrdinaryUserIsAnError) {
  const passwd* nobody = getpwnam("nobody");
  if (geteuid() != 0 || !nobody) GTEST_SKIP() << "needs root and a `nobody` user";
  TempDocuments documents;
  documents.writeSettings(R"({"theme":"light"})");
  const std::string path = documents.settingsPath();
  // Let `nobody` reach the file, so that its own mode is what stands in the way.
  for (std::filesystem::path p = documents.path(); p != p.root_path(); p = p.parent_path()) {
    struct stat st {};
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    if ((st.st_mode & 0005) != 0005) {
      ASSERT_EQ(chmod(p.c_str(), (st.st_mode & 07777) | 0005), 0);
    }
  }
  ASSERT_EQ(chmod((documents.path() + "/sprig").c_str(), 0755), 0);
  ASSERT_EQ(chmod(path.c_str(), 0), 0);

  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(3);
    const SettingsDecoding loaded = loadSettingsFile(path);
    const std::string report = (loaded.settings == Settings{} ? "defaults|" : "decoded|") +
                               loaded.error.value_or("no error");
    _exit(write(pipeFds[1], report.data(), report.size()) == ssize_t(report.size()) ? 0 : 4);
  }
  close(pipeFds[1]);
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(report, "defaults|cannot open " + path + ": Permission denied");
}

}  // namespace
}  // namespace sprig::test
