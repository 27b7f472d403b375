// The scratch folder every suite makes its files in: private and unique when made, gone with
// whatever a test left in it, kept when asked, and a clear failure when it cannot be made.
#include "scratch_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>

namespace test_support {
namespace {

namespace fs = std::filesystem;

// The permission bits of the path itself, including setuid, setgid and sticky, and not of a link's
// target; 0 when lstat fails.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// TMPDIR set for the life of the object, restored afterwards.
class TemporaryFolderSetting {
 public:
  // The optional keeps an unset TMPDIR apart from one set to an empty string, so the destructor
  // can restore either.
  explicit TemporaryFolderSetting(const std::string& value) {
    if (const char* old = std::getenv("TMPDIR")) saved_ = old;
    setenv("TMPDIR", value.c_str(), 1);
  }
  // Runs however the scope is left, including a failed ASSERT; declared after the ScratchFolder it
  // points into, it is undone before that folder is removed.
  ~TemporaryFolderSetting() {
    if (saved_) {
      setenv("TMPDIR", saved_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  // A copy would restore TMPDIR a second time, possibly after another setting had taken over.
  TemporaryFolderSetting(const TemporaryFolderSetting&) = delete;
  TemporaryFolderSetting& operator=(const TemporaryFolderSetting&) = delete;

 private:
  std::optional<std::string> saved_;
};

TEST(ScratchFolder, IsAFreshPrivateFolderOfItsOwnUnderTheTemporaryFolder) {
  const ScratchFolder outer("outer");
  // With TMPDIR set to a folder of the test's own, each new folder's parent can be checked
  // exactly.
  const TemporaryFolderSetting tmpdir(outer.path());
  const ScratchFolder a("mine"), b("mine");
  EXPECT_NE(a.path(), b.path());
  for (const ScratchFolder* folder : {&a, &b}) {
    EXPECT_EQ(fs::path(folder->path()).parent_path(), fs::path(outer.path()));
    // rfind with position 0 is a starts-with test: the name is the prefix, a dash, then the unique
    // suffix.
    EXPECT_EQ(fs::path(folder->path()).filename().string().rfind("mine-", 0), 0u);
    EXPECT_TRUE(fs::is_directory(folder->path()));
    EXPECT_TRUE(fs::is_empty(folder->path()));
    // The 0700 comes from mkdtemp itself; the constructor calls no chmod.
    EXPECT_EQ(modeOf(folder->path()), 0700u);
  }
  EXPECT_EQ(a / "file", a.path() + "/file");
}

// What a test may leave behind; `outside` is a folder beside the scratch folder.
struct Leftover {
  const char* name;
  std::function<void(const ScratchFolder& folder, const std::string& outside)> make;
};

// Three of the four rows leave a folder that the destructor's first remove_all cannot empty when
// not run as root, so removal has to go through makeRemovable; the last row also checks that this
// pass stops at a link.
const Leftover kLeftovers[] = {
    {"FileWithoutPermissions",
     [](const ScratchFolder& f, const std::string&) {
       std::ofstream(f / "file") << "x";
       // A file without permission bits can still be unlinked from a writable folder, so this row
       // checks that removal never needs to open the file.
       chmod((f / "file").c_str(), 0);
     }},
    {"FolderWithoutPermissions",
     [](const ScratchFolder& f, const std::string&) {
       fs::create_directories(f / "a/b");
       std::ofstream(f / "a/b/file") << "x";
       // The inner folder goes first: once `a` has mode 0, `a/b` can no longer be reached to
       // change it.
       chmod((f / "a/b").c_str(), 0);
       chmod((f / "a").c_str(), 0);
     }},
    {"ReadOnlyTopFolder",
     [](const ScratchFolder& f, const std::string&) {
       std::ofstream(f / "file") << "x";
       // Mode 0500 keeps the folder listable but not writable, so the file in it cannot be
       // unlinked until the owner's write bit is back.
       chmod(f.path().c_str(), 0500);
     }},
    {"LinkToAFolderOutside",
     [](const ScratchFolder& f, const std::string& outside) {
       fs::create_symlink(outside, f / "link");
       // With mode 0 the folder's entries cannot be listed; makeRemovable uses lstat, so it stops
       // at the link and leaves `outside` as it was.
       chmod(f.path().c_str(), 0);
     }},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in
// failures instead of the struct's bytes.
void PrintTo(const Leftover& leftover, std::ostream* out) { *out << leftover.name; }

class ScratchFolderRemoval : public testing::TestWithParam<Leftover> {};

TEST_P(ScratchFolderRemoval, TakesEverythingInItAndNothingOutside) {
  const ScratchFolder outside("outside");
  std::ofstream(outside / "kept") << "keep";
  chmod(outside.path().c_str(), 0750);
  std::string path;
  {
    const ScratchFolder folder("leftovers");
    path = folder.path();
    GetParam().make(folder, outside.path());
  }
  // symlink_status does not follow links, so even a dangling link left at the folder's path would
  // count as still there.
  EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << path;
  // Only the link may go; the file in the folder it pointed to stays.
  EXPECT_TRUE(fs::exists(outside / "kept"));
  EXPECT_EQ(modeOf(outside.path()), 0750u) << "a link was followed";
}

// Test names come from the `name` fields, which hold only letters, as GoogleTest test names must.
INSTANTIATE_TEST_SUITE_P(Table, ScratchFolderRemoval, testing::ValuesIn(kLeftovers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScratchFolder, AKeptFolderStaysWithWhatIsInIt) {
  const ScratchFolder outer("outer");
  std::string path;
  {
    ScratchFolder folder("kept");
    path = folder.path();
    std::ofstream(folder / "notes") << "look";
    // After keep() the destructor only reports the path on stderr, so the file written above
    // outlives the scope.
    folder.keep();
  }
  EXPECT_TRUE(fs::exists(path + "/notes"));
  // The kept folder is under the real temporary folder, not under `outer`, so nothing else removes
  // it.
  fs::remove_all(path);
}

TEST(ScratchFolder, ThatCannotBeMadeIsAnErrorNamingTheCause) {
  const ScratchFolder outer("outer");
  struct Case {
    const char* what;
    std::string tmpdir;
    bool needsNonRoot;  // root writes into any folder
    const char* inMessage;
  };
  std::ofstream(outer / "file") << "x";
  fs::create_directory(outer / "read-only");
  // Three TMPDIR values that each stop the folder from being made: a path that is not there, a
  // regular file, and a folder without write permission.
  chmod((outer / "read-only").c_str(), 0500);
  const Case cases[] = {
      {"missing", outer / "missing", false, "No such file or directory"},
      {"a file", outer / "file", false, "Not a directory"},
      {"read-only", outer / "read-only", true, "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsNonRoot && geteuid() == 0) continue;
    const TemporaryFolderSetting tmpdir(c.tmpdir);
    try {
      ScratchFolder folder("never");
      // The constructor returned, so a folder was made where none should be; it is removed when
      // `folder` leaves the try block.
      ADD_FAILURE() << "made " << folder.path();
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("cannot make a scratch folder", 0), 0u) << e.what();
      // The cause text comes from errno after mkdtemp or from temp_directory_path's error_code,
      // depending on where making the folder failed.
      EXPECT_NE(std::string(e.what()).find(c.inMessage), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace test_support
