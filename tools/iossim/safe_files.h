// Files and folders inside the device set, reached only through directory file descriptors.
//
// Every name here is one entry of an open folder (no '/', not "." or ".."): a Folder never
// follows a symbolic link, never opens a FIFO or a device node (it is refused with an error
// naming it, never waited on), reads at most what the caller bounds, replaces files atomically
// and removes trees without leaving the folder it started in. So whatever someone plants in the
// set (a link to a file elsewhere, a FIFO, a device node) is refused or removed as a name, and
// nothing outside the set is read, written or deleted through it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors.h"

namespace iossim {

// An owned file descriptor: closed when it goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// What an entry of a folder is, as lstat sees it (a link is a link, not its target).
enum class EntryKind { Folder, File, Link, Other };

struct FolderEntry {
  std::string name;
  EntryKind kind;
};

// An open folder (O_DIRECTORY | O_NOFOLLOW) and its path, the path for messages and for what
// others are told (a client, an app's environment) only. Copies share nothing: each holds its
// own descriptor. Every method throws Failure with a one-line message naming the path.
class Folder {
 public:
  // The folder at `path`, a path the user gave (links in it are followed, as the user meant);
  // made 0700 with its missing parents when `create`. Throws Failure when it is missing (and
  // not `create`) or not a folder.
  static Folder openPath(const std::string& path, bool create);

  Folder(const Folder& other);
  Folder& operator=(const Folder& other);
  Folder(Folder&&) noexcept = default;
  Folder& operator=(Folder&&) noexcept = default;

  int fd() const { return fd_.get(); }
  const std::string& path() const { return path_; }
  std::string pathOf(const std::string& name) const { return path_ + "/" + name; }

  // The folder `name` in this one; made 0700 if missing and `create`. A link, a file or
  // anything else of that name is refused.
  Folder openFolder(const std::string& name, bool create = false) const;
  // Nothing when `name` is missing; refused as openFolder when it is something else.
  std::optional<Folder> findFolder(const std::string& name) const;
  // The folder at `relative` ("Containers/Bundle/Application"), each level opened (and made
  // when `create`) as openFolder does, so no level may be a link.
  Folder openFolderPath(const std::string& relative, bool create = false) const;

  // The regular file `name`, whole; refused when it is anything else (a FIFO, a device, a
  // link, a folder) or longer than `maxBytes`.
  std::string readFile(const std::string& name, std::size_t maxBytes) const;
  // Nothing when `name` is missing; otherwise as readFile.
  std::optional<std::string> findFile(const std::string& name, std::size_t maxBytes) const;

  // Replaces `name` with `contents` atomically: written whole to a temporary beside it, then
  // renamed over it, so a reader sees the old file or the new one (a full disk leaves the old). A link of that name is
  // replaced as a name, its target untouched. `mode` for a new file.
  void writeFile(const std::string& name, const std::string& contents, mode_t mode = 0600) const;

  // Opens the regular file `name` for writing (O_WRONLY | O_NOFOLLOW | O_NONBLOCK, then fstat):
  // made with `mode` if missing, else appended to when `append`, else truncated. For the apps'
  // console logs. Anything but a regular file is refused, untouched.
  UniqueFd openForWriting(const std::string& name, bool append, mode_t mode = 0600) const;

  // Removes `name` and, when it is a folder, all it holds; a link is removed as a name. Missing
  // is fine. Never leaves this folder: each level is opened O_DIRECTORY | O_NOFOLLOW.
  void removeTree(const std::string& name) const;

  // renameat within this folder. `replace` false: fails when `to` exists (RENAME_NOREPLACE).
  // Returns false (and changes nothing) when `to` exists and !replace, or when `from` is missing.
  bool rename(const std::string& from, const std::string& to, bool replace) const;

  // Replaces `name` with a copy of the folder at `source`: built under a temporary name
  // beside it, then put in place in one rename (an old `name` is removed after), so `name` is
  // the old tree or the whole new one. Only folders and regular files are copied (each file's
  // permission bits kept); a link, FIFO, socket or device node anywhere in the source fails the
  // copy with an error naming it, and nothing is left of the copy.
  void copyTreeFrom(const Folder& source, const std::string& name) const;
  // `source` is a path the user gave (`install DEVICE PATH.app`): the path is followed as the
  // user meant, what is inside it as above.
  void copyTreeFrom(const std::string& source, const std::string& name) const;

  // The entries, "." and ".." left out, in no particular order.
  std::vector<FolderEntry> entries() const;
  // The kind of `name`, nothing when it is missing (fstatat AT_SYMLINK_NOFOLLOW).
  std::optional<EntryKind> kindOf(const std::string& name) const;
  // The bytes the regular files in this folder take, counted through folders, not links.
  std::uint64_t treeSize() const;

 private:
  Folder(UniqueFd fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}
  UniqueFd fd_;
  std::string path_;
};

// The regular file at `path`, a path the user gave (links followed), whole: refused when it is
// anything else (a FIFO is never waited on) or longer than `maxBytes`.
std::string readRegularFile(const std::string& path, std::size_t maxBytes);

// `bytes` random bytes from getrandom, as lowercase hex: names nobody can guess.
std::string randomHex(std::size_t bytes);

// All of `bytes` to `fd`, at `offset` (or where the descriptor is, when negative). Throws
// Failure "cannot write SHOWN: ..." when a write fails (one that takes nothing: EIO).
void writeAll(int fd, std::string_view bytes, const std::string& shown, off_t offset = -1);

}  // namespace iossim
