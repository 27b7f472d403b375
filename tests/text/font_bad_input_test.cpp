// Font paths that lead nowhere useful, beyond bad file contents: loops, special files, an
// empty setting and a file its reader may not open. Each is one exact error entry (or none),
// and the text keeps the built-in font.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "error_capture.h"
#include "scratch_folder.h"
#include "text/text_engine.h"
#include "text_helpers.h"

namespace sprig {
namespace {

constexpr float kTextSize = 14;
constexpr const char* kGreeting = "Hello World!";

// The cause line of the one entry, or "" when nothing was logged.
std::string causeOf(const std::vector<std::string>& entries) {
  if (entries.empty()) return "";
  EXPECT_EQ(entries.size(), 1u);
  const std::string& entry = entries[0];
  EXPECT_NE(entry.find(" sprig error: Error loading specified font\n"), std::string::npos) << entry;
  const std::size_t cause = entry.find("   Cause: ");
  if (cause == std::string::npos) return "<no cause line>";
  const std::size_t start = cause + 10;
  return entry.substr(start, entry.find('\n', start) - start);
}

struct PathCase {
  const char* name;
  // Makes what the setting names in `folder`; returns the setting's value.
  std::function<std::string(const test_support::ScratchFolder& folder)> make;
  const char* cause;  // after "<path>: ", or "" when nothing is logged
};

TEST(FontBadInput, OddPathsLogExactlyTheCauseAndKeepTheBuiltInFont) {
  const PathCase cases[] = {
      {"symlink loop",
       [](const test_support::ScratchFolder& f) {
         symlink((f / "Loop-Regular.ttf").c_str(), (f / "Loop-Regular.ttf").c_str());
         return f / "Loop-Regular.ttf";
       },
       "Too many levels of symbolic links"},
      {"dangling symlink",
       [](const test_support::ScratchFolder& f) {
         symlink((f / "Gone.ttf").c_str(), (f / "Dangling-Regular.ttf").c_str());
         return f / "Dangling-Regular.ttf";
       },
       "No such file or directory"},
      // Opening a FIFO would wait for a writer that never comes.
      {"a FIFO",
       [](const test_support::ScratchFolder& f) {
         mkfifo((f / "Pipe-Regular.ttf").c_str(), 0600);
         return f / "Pipe-Regular.ttf";
       },
       "not a regular file"},
      // Made in the folder, a device that reads as zeros: only root may make one; for others the
      // case is left out.
      {"a device",
       [](const test_support::ScratchFolder& f) {
         const bool made =
             mknod((f / "Zero-Regular.ttf").c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0;
         return made ? f / "Zero-Regular.ttf" : std::string();
       },
       "not a regular file"},
      {"a folder on the way",
       [](const test_support::ScratchFolder& f) {
         test::writeFile(f / "File", {'x'});
         return f / "File/Font-Regular.ttf";
       },
       "Not a directory"},
      {"a relative path that is not there",
       [](const test_support::ScratchFolder&) { return std::string("no-such-Regular.ttf"); },
       "No such file or directory"},
  };
  TextEngine plain;
  const TextMetrics builtin = plain.measure(kGreeting, kTextSize, TextStyle::Regular);
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::ScratchFolder folder;
    const std::string path = c.make(folder);
    if (path.empty()) continue;
    test_support::ErrorCapture errors;
    TextEngine engine;
    // The monospace setting names one font, where the regular one would name four.
    engine.setFonts({"", path});
    EXPECT_EQ(engine.measure(kGreeting, kTextSize, TextStyle::Monospace), builtin);
    EXPECT_EQ(causeOf(errors.entries), path + ": " + c.cause);
  }
}

TEST(FontBadInput, AnEmptySettingIsNoFontAndNoError) {
  test_support::ErrorCapture errors;
  TextEngine engine;
  engine.setFonts({"", ""});
  TextEngine plain;
  EXPECT_EQ(engine.measure(kGreeting, kTextSize, TextStyle::Bold),
            plain.measure(kGreeting, kTextSize, TextStyle::Bold));
  EXPECT_EQ(causeOf(errors.entries), "");
}

// What the process has read so far, by its own accounting; nullopt where there is none.
std::optional<std::uint64_t> bytesReadByThisProcess() {
  std::ifstream io("/proc/self/io");
  for (std::string line; std::getline(io, line);) {
    if (line.rfind("rchar: ", 0) == 0) return std::stoull(line.substr(7));
  }
  return std::nullopt;
}

// FreeType reads the file as it needs it: a file that is not a font costs its first bytes,
// however large it is. Sparse, the file takes no room on the disk.
TEST(FontBadInput, ALargeFileThatIsNotAFontIsRefusedAfterItsFirstBytes) {
  test_support::ScratchFolder folder;
  const std::string path = folder / "big.ttf";
  test::writeFile(path, {});
  std::filesystem::resize_file(path, 255u << 20);
  TextEngine plain;
  const TextMetrics builtin = plain.measure(kGreeting, kTextSize, TextStyle::Regular);

  test_support::ErrorCapture errors;
  TextEngine engine;
  const std::optional<std::uint64_t> before = bytesReadByThisProcess();
  engine.setFonts({"", path});
  const std::optional<std::uint64_t> after = bytesReadByThisProcess();
  EXPECT_EQ(causeOf(errors.entries), path + ": FreeType: unknown file format");
  EXPECT_EQ(engine.measure(kGreeting, kTextSize, TextStyle::Monospace), builtin);
  if (!before || !after) GTEST_SKIP() << "no read accounting here";
  EXPECT_LT(*after - *before, 1u << 20) << "bytes read to refuse it";
}

// Permissions do not stop root, which runs these tests: the font is loaded by a child that has
// become `nobody`. Measuring the greeting there reports the outcome through the exit status.
TEST(FontBadInput, AFontItsReaderMayNotOpenIsAnError) {
  const passwd* nobody = getpwnam("nobody");
  if (geteuid() != 0 || !nobody) GTEST_SKIP() << "needs root and a `nobody` user";
  test_support::ScratchFolder folder;
  const std::string path = folder / "Locked-Regular.ttf";
  test::copyFile(test::liberation("LiberationSans-Regular.ttf"), path);
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  ASSERT_EQ(chmod(std::filesystem::path(path).parent_path().c_str(), 0755), 0);
  TextEngine plain;
  const TextMetrics builtin = plain.measure(kGreeting, kTextSize, TextStyle::Regular);

  const pid_t child = fork();
  if (child == 0) {
    if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(3);
    test_support::ErrorCapture errors;
    TextEngine engine;
    engine.setFonts({"", path});
    if (!(engine.measure(kGreeting, kTextSize, TextStyle::Monospace) == builtin)) _exit(4);
    _exit(causeOf(errors.entries) == path + ": Permission denied" ? 0 : 5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: no user change, 4: not the built-in font, 5: the entry";
}

}  // namespace
}  // namespace sprig
