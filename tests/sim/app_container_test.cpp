// The app's data container: a fresh one under the temporary folder, or the one it is given, in
// a scratch folder of the test's own.
#include "app_container.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace sim {
namespace {

namespace fs = std::filesystem;

// Each test gets a private scratch folder from mkdtemp, and TearDown removes it with everything in
// it.
class AppContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "app-container-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in the string's own buffer, so pattern then holds the path that
    // was made.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
  }
  void TearDown() override { fs::remove_all(scratch_); }

  // Keeps only the permission bits, masking off the file type. A failed stat fails the test, and
  // the zeroed struct then yields 0.
  static mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
  }

  fs::path scratch_;
};

TEST_F(AppContainerTest, AFreshOneIsMadeUnderTheTemporaryFolderWithAnEmptyDocuments) {
  // An empty given path asks for a fresh container under the folder passed as temporary; two calls
  // must give different folders.
  const AppContainer a = AppContainer::open("", scratch_.c_str());
  const AppContainer b = AppContainer::open("", scratch_.c_str());
  EXPECT_NE(a.path, b.path);
  for (const AppContainer& c : {a, b}) {
    EXPECT_EQ(fs::path(c.path).parent_path(), scratch_);
    EXPECT_EQ(fs::path(c.path).filename().string().rfind("iossim-container-", 0), 0u) << c.path;
    EXPECT_EQ(c.documents, c.path + "/Documents");
    EXPECT_TRUE(fs::is_directory(c.documents));
    EXPECT_TRUE(fs::is_empty(c.documents));
    // Only the user reaches the app's data.
    EXPECT_EQ(modeOf(c.path) & 077, 0u);
    EXPECT_EQ(modeOf(c.documents) & 077, 0u);
  }
}

// A temporary folder that does not exist fails with status 1. The message carries the attempted
// path and the system's error text.
TEST_F(AppContainerTest, ATemporaryFolderThatIsNoneIsTheSystemsFailure) {
  const std::string missing = (scratch_ / "missing").string();
  try {
    AppContainer::open("", missing.c_str());
    FAIL() << "no error";
  } catch (const AppContainer::Error& e) {
    EXPECT_EQ(e.status, 1);
    const std::string message = e.what();
    EXPECT_EQ(message.rfind("cannot make a data container in " + missing + "/iossim-container-", 0),
              0u)
        << message;
    EXPECT_NE(message.find(": No such file or directory"), std::string::npos) << message;
  }
  // The missing temporary folder is not created on the way.
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(AppContainerTest, AGivenOneIsUsedAsItIsOrRefusedAsABadSetting) {
  fs::create_directory(scratch_ / "folder");
  std::ofstream(scratch_ / "file") << "not a folder";
  fs::create_directory_symlink(scratch_ / "folder", scratch_ / "link");
  fs::create_directory_symlink(scratch_ / "gone", scratch_ / "dangling");
  // Folders and symlinks to folders are accepted. A missing path, a regular file and a dangling
  // symlink are refused with status 2.
  const struct {
    const char* name;
    bool accepted;
  } cases[] = {
      {"folder", true}, {"link", true}, {"missing", false}, {"file", false}, {"dangling", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string given = (scratch_ / c.name).string();
    try {
      const AppContainer container = AppContainer::open(given, scratch_.c_str());
      EXPECT_TRUE(c.accepted);
      // A given path is kept as it was written; a symlink is not resolved.
      EXPECT_EQ(container.path, given);
      EXPECT_EQ(container.documents, given + "/Documents");
      // The client lays the container out: nothing is made in it.
      EXPECT_FALSE(fs::exists(container.documents));
    } catch (const AppContainer::Error& e) {
      EXPECT_FALSE(c.accepted);
      EXPECT_EQ(e.status, 2);
      EXPECT_EQ(std::string(e.what()), "IOSSIM_CONTAINER: " + given + " is not an existing folder");
    }
  }
  // Nothing fresh was made beside them.
  std::vector<std::string> entries;
  for (const auto& entry : fs::directory_iterator(scratch_)) {
    entries.push_back(entry.path().filename().string());
  }
  // Only the four entries made above remain: no fresh container was made, and "missing" was not
  // created.
  EXPECT_EQ(entries.size(), 4u);
}

}  // namespace
}  // namespace sim
