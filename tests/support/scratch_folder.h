// A folder of a test's own: made fresh and unique under the system's temporary folder
// ($TMPDIR, else /tmp), private to the user (0700), and removed with everything in it when the
// ScratchFolder goes, unless the test keeps it. Whatever the test changed below it (a folder
// made unreadable, a file without permissions) does not stop the removal.
//
// Header-only, so that what compiles tests/toolkit's harness outside the tests (bench/micro)
// needs no library for it.
//
// Making it fails one way only: the constructor throws std::runtime_error naming the folder and
// the cause, which GoogleTest reports as the test's failure. Not copyable, not movable: the
// folder belongs to one object for its whole life.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace test_support {

class ScratchFolder {
 public:
  // `prefix` starts the folder's name (then a unique suffix), so a kept folder says whose it is.
  explicit ScratchFolder(std::string_view prefix = "sprig-test") {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) throw std::runtime_error("cannot make a scratch folder: " + ec.message());
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a scratch folder " + pattern + ": " +
                               std::strerror(errno));
    }
    path_ = pattern;
  }
  ~ScratchFolder() {
    if (kept_) {
      std::cerr << "kept the scratch folder " << path_ << "\n";
      return;
    }
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    if (!ec) return;
    makeRemovable(path_);
    ec.clear();
    std::filesystem::remove_all(path_, ec);
    if (ec)
      std::cerr << "cannot remove the scratch folder " << path_ << ": " << ec.message() << "\n";
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  // The path of `name` inside the folder.
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

  // Leaves the folder and its contents in place at the end, for a look afterwards; says where
  // on stderr when the ScratchFolder goes.
  void keep() { kept_ = true; }

 private:
  // Gives the owner every right on `path` and each folder below it, so that what a test made
  // unreadable or unwritable can be listed and emptied. Symlinks are not followed.
  static void makeRemovable(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    chmod(path.c_str(), (st.st_mode & 07777) | S_IRWXU);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
      makeRemovable(it->path().string());
  }

  std::string path_;
  bool kept_ = false;
};

}  // namespace test_support
