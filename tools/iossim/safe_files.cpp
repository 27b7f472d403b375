#include "safe_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace iossim {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::string errorText(int err) { return std::strerror(err); }

// "a FIFO", "a symbolic link", ...: what stands where a file or folder was expected.
std::string describe(mode_t mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device node";
  return "not a file";
}

EntryKind kindOfMode(mode_t mode) {
  if (S_ISDIR(mode)) return EntryKind::Folder;
  if (S_ISREG(mode)) return EntryKind::File;
  if (S_ISLNK(mode)) return EntryKind::Link;
  return EntryKind::Other;
}

void checkName(const std::string& folder, const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    throw Failure("\"" + name + "\" is not a name of an entry of " + folder);
}

// lstat of `name` in `dirfd`; nothing when it is missing.
std::optional<struct stat> statEntry(int dirfd, const std::string& name, const std::string& path) {
  struct stat st {};
  if (fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return st;
  if (errno == ENOENT) return std::nullopt;
  throw Failure("cannot read " + path + ": " + errorText(errno));
}

// Reads all of `fd`, failing past `maxBytes`.
std::string readAll(int fd, std::size_t maxBytes, const std::string& path) {
  std::string text;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Failure("cannot read " + path + ": " + errorText(errno));
    if (n == 0) return text;
    if (text.size() + static_cast<std::size_t>(n) > maxBytes)
      throw Failure("cannot read " + path + ": it is larger than " + std::to_string(maxBytes) +
                    " bytes");
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

// Opens a regular file for reading at `dirfd`/`name` (`name` may be a path when `follow`),
// never waiting on a FIFO and never opening a device node: what stands there is looked at
// first, and the file opened is checked again.
UniqueFd openRegular(int dirfd, const std::string& name, const std::string& path, bool follow) {
  struct stat st {};
  if (fstatat(dirfd, name.c_str(), &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
    throw Failure("cannot read " + path + ": " + errorText(errno));
  if (!S_ISREG(st.st_mode))
    throw Failure("cannot read " + path + ": it is " + describe(st.st_mode) +
                  ", not a regular file");
  UniqueFd fd(openat(dirfd, name.c_str(),
                     O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW)));
  if (!fd) {
    if (errno == ELOOP) throw Failure("cannot read " + path + ": it is a symbolic link");
    throw Failure("cannot read " + path + ": " + errorText(errno));
  }
  if (fstat(fd.get(), &st) != 0) throw Failure("cannot read " + path + ": " + errorText(errno));
  if (!S_ISREG(st.st_mode))
    throw Failure("cannot read " + path + ": it is " + describe(st.st_mode) +
                  ", not a regular file");
  return fd;
}

void copyFile(int fromDir, const std::string& name, const std::string& fromPath, int toDir,
              const std::string& toPath) {
  UniqueFd in = openRegular(fromDir, name, fromPath, false);
  struct stat st {};
  if (fstat(in.get(), &st) != 0) throw Failure("cannot read " + fromPath + ": " + errorText(errno));
  UniqueFd out(openat(toDir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      (st.st_mode & 0777) | 0600));
  if (!out) throw Failure("cannot create " + toPath + ": " + errorText(errno));
  char buffer[65536];
  for (;;) {
    ssize_t n = read(in.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Failure("cannot read " + fromPath + ": " + errorText(errno));
    if (n == 0) break;
    writeAll(out.get(), {buffer, static_cast<std::size_t>(n)}, toPath);
  }
  if (close(out.release()) != 0) throw Failure("cannot write " + toPath + ": " + errorText(errno));
}

// Copies what `from` holds into the empty `to`.
void copyContents(const Folder& from, const Folder& to) {
  for (const FolderEntry& e : from.entries()) {
    const std::string fromPath = from.pathOf(e.name);
    switch (e.kind) {
      case EntryKind::Folder: {
        Folder inner = from.openFolder(e.name);
        Folder copy = to.openFolder(e.name, true);
        copyContents(inner, copy);
        struct stat st {};
        if (fstat(inner.fd(), &st) == 0) fchmod(copy.fd(), (st.st_mode & 0777) | 0700);
        break;
      }
      case EntryKind::File:
        copyFile(from.fd(), e.name, fromPath, to.fd(), to.pathOf(e.name));
        break;
      case EntryKind::Link:
      case EntryKind::Other: {
        auto st = statEntry(from.fd(), e.name, fromPath);
        throw Failure("cannot copy " + fromPath + ": it is " +
                      (st ? describe(st->st_mode) : std::string("gone")) +
                      "; only folders and regular files are copied");
      }
    }
  }
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) close(fd_);
}

Folder Folder::openPath(const std::string& given, bool create) {
  std::string path = given;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) throw Failure("an empty path names no folder");
  if (create) {
    // Each missing level made in turn; one made meanwhile by someone else is fine.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
      const std::string level = path.substr(0, slash);
      if (mkdir(level.c_str(), 0700) != 0 && errno != EEXIST)
        throw Failure("cannot create " + level + ": " + errorText(errno));
      if (slash == std::string::npos) break;
    }
  }
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOTDIR) throw Failure(path + " is not a folder");
    throw Failure("cannot open " + path + ": " + errorText(errno));
  }
  return Folder(std::move(fd), path);
}

Folder::Folder(const Folder& other)
    : fd_(fcntl(other.fd(), F_DUPFD_CLOEXEC, 0)), path_(other.path_) {
  if (!fd_) throw Failure("cannot open " + path_ + " again: " + errorText(errno));
}

Folder& Folder::operator=(const Folder& other) {
  if (this != &other) *this = Folder(other);
  return *this;
}

Folder Folder::openFolder(const std::string& name, bool create) const {
  checkName(path_, name);
  const std::string path = pathOf(name);
  if (create && mkdirat(fd(), name.c_str(), 0700) != 0 && errno != EEXIST)
    throw Failure("cannot create " + path + ": " + errorText(errno));
  UniqueFd inner(openat(fd(), name.c_str(), kFolderFlags));
  if (!inner) {
    int err = errno;
    if (err == ELOOP || err == ENOTDIR) {
      if (auto st = statEntry(fd(), name, path); st && !S_ISDIR(st->st_mode))
        throw Failure("cannot open " + path + ": it is " + describe(st->st_mode) +
                      ", not a folder");
    }
    throw Failure("cannot open " + path + ": " + errorText(err));
  }
  return Folder(std::move(inner), path);
}

std::optional<Folder> Folder::findFolder(const std::string& name) const {
  checkName(path_, name);
  if (!statEntry(fd(), name, pathOf(name))) return std::nullopt;
  return openFolder(name);
}

Folder Folder::openFolderPath(const std::string& relative, bool create) const {
  Folder at = *this;
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t slash = relative.find('/', start);
    if (slash == std::string::npos) slash = relative.size();
    at = at.openFolder(relative.substr(start, slash - start), create);
    start = slash + 1;
  }
  return at;
}

std::string Folder::readFile(const std::string& name, std::size_t maxBytes) const {
  checkName(path_, name);
  const std::string path = pathOf(name);
  UniqueFd file = openRegular(fd(), name, path, false);
  return readAll(file.get(), maxBytes, path);
}

std::optional<std::string> Folder::findFile(const std::string& name, std::size_t maxBytes) const {
  checkName(path_, name);
  if (!statEntry(fd(), name, pathOf(name))) return std::nullopt;
  return readFile(name, maxBytes);
}

void Folder::writeFile(const std::string& name, const std::string& contents, mode_t mode) const {
  checkName(path_, name);
  const std::string path = pathOf(name);
  const std::string temporary = ".tmp-" + randomHex(8);
  UniqueFd file(
      openat(fd(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!file) throw Failure("cannot write " + path + ": " + errorText(errno));
  try {
    writeAll(file.get(), contents, path);
    if (close(file.release()) != 0) throw Failure("cannot write " + path + ": " + errorText(errno));
    if (renameat(fd(), temporary.c_str(), fd(), name.c_str()) != 0)
      throw Failure("cannot write " + path + ": " + errorText(errno));
  } catch (...) {
    unlinkat(fd(), temporary.c_str(), 0);
    throw;
  }
}

UniqueFd Folder::openForWriting(const std::string& name, bool append, mode_t mode) const {
  checkName(path_, name);
  const std::string path = pathOf(name);
  if (auto st = statEntry(fd(), name, path); st && !S_ISREG(st->st_mode))
    throw Failure("cannot write " + path + ": it is " + describe(st->st_mode) +
                  ", not a regular file");
  UniqueFd file(openat(fd(), name.c_str(),
                       O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                           (append ? O_APPEND : 0),
                       mode));
  if (!file) {
    if (errno == ELOOP) throw Failure("cannot write " + path + ": it is a symbolic link");
    throw Failure("cannot write " + path + ": " + errorText(errno));
  }
  struct stat st {};
  if (fstat(file.get(), &st) != 0) throw Failure("cannot write " + path + ": " + errorText(errno));
  if (!S_ISREG(st.st_mode))
    throw Failure("cannot write " + path + ": it is " + describe(st.st_mode) +
                  ", not a regular file");
  if (!append && ftruncate(file.get(), 0) != 0)
    throw Failure("cannot write " + path + ": " + errorText(errno));
  fcntl(file.get(), F_SETFL, fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
  return file;
}

void Folder::removeTree(const std::string& name) const {
  checkName(path_, name);
  const std::string path = pathOf(name);
  auto st = statEntry(fd(), name, path);
  if (!st) return;
  if (S_ISDIR(st->st_mode)) {
    UniqueFd inner(openat(fd(), name.c_str(), kFolderFlags));
    if (inner) {
      Folder folder(std::move(inner), path);
      // A folder an app made read-only is still emptied.
      if (st->st_uid == geteuid()) fchmod(folder.fd(), 0700);
      for (const FolderEntry& e : folder.entries()) folder.removeTree(e.name);
      if (unlinkat(fd(), name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
        throw Failure("cannot remove " + path + ": " + errorText(errno));
      return;
    }
    // Replaced by something else meanwhile: removed below as a name.
    if (errno != ELOOP && errno != ENOTDIR && errno != ENOENT)
      throw Failure("cannot remove " + path + ": " + errorText(errno));
  }
  if (unlinkat(fd(), name.c_str(), 0) != 0 && errno != ENOENT)
    throw Failure("cannot remove " + path + ": " + errorText(errno));
}

bool Folder::rename(const std::string& from, const std::string& to, bool replace) const {
  checkName(path_, from);
  checkName(path_, to);
  if (renameat2(fd(), from.c_str(), fd(), to.c_str(), replace ? 0 : RENAME_NOREPLACE) == 0)
    return true;
  if (errno == ENOENT || (!replace && errno == EEXIST)) return false;
  throw Failure("cannot rename " + pathOf(from) + " to " + to + ": " + errorText(errno));
}

void Folder::copyTreeFrom(const Folder& source, const std::string& name) const {
  checkName(path_, name);
  const std::string temporary = ".copy-" + randomHex(8);
  try {
    copyContents(source, openFolder(temporary, true));
    if (!rename(temporary, name, false)) {
      // Something of that name is there: swapped for the copy in one step, then removed.
      if (renameat2(fd(), temporary.c_str(), fd(), name.c_str(), RENAME_EXCHANGE) != 0)
        throw Failure("cannot replace " + pathOf(name) + ": " + errorText(errno));
    }
  } catch (...) {
    removeTree(temporary);
    throw;
  }
  removeTree(temporary);
}

void Folder::copyTreeFrom(const std::string& source, const std::string& name) const {
  copyTreeFrom(openPath(source, false), name);
}

std::vector<FolderEntry> Folder::entries() const {
  // A descriptor of its own, so reading the entries moves no offset another reader shares.
  int own = openat(fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) throw Failure("cannot read " + path_ + ": " + errorText(errno));
  DIR* dir = fdopendir(own);
  if (!dir) {
    int err = errno;
    close(own);
    throw Failure("cannot read " + path_ + ": " + errorText(err));
  }
  std::vector<FolderEntry> found;
  errno = 0;
  while (dirent* d = readdir(dir)) {
    std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    EntryKind kind;
    switch (d->d_type) {
      case DT_DIR: kind = EntryKind::Folder; break;
      case DT_REG: kind = EntryKind::File; break;
      case DT_LNK: kind = EntryKind::Link; break;
      case DT_UNKNOWN: {
        auto st = statEntry(fd(), name, pathOf(name));
        if (!st) continue;
        kind = kindOfMode(st->st_mode);
        break;
      }
      default: kind = EntryKind::Other;
    }
    found.push_back({std::move(name), kind});
  }
  int err = errno;
  closedir(dir);
  if (err != 0) throw Failure("cannot read " + path_ + ": " + errorText(err));
  return found;
}

std::optional<EntryKind> Folder::kindOf(const std::string& name) const {
  checkName(path_, name);
  auto st = statEntry(fd(), name, pathOf(name));
  if (!st) return std::nullopt;
  return kindOfMode(st->st_mode);
}

std::uint64_t Folder::treeSize() const {
  std::uint64_t total = 0;
  for (const FolderEntry& e : entries()) {
    if (e.kind == EntryKind::Folder) {
      total += openFolder(e.name).treeSize();
    } else if (e.kind == EntryKind::File) {
      if (auto st = statEntry(fd(), e.name, pathOf(e.name))) total += st->st_size;
    }
  }
  return total;
}

std::string readRegularFile(const std::string& path, std::size_t maxBytes) {
  UniqueFd file = openRegular(AT_FDCWD, path, path, true);
  return readAll(file.get(), maxBytes, path);
}

std::string randomHex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  std::size_t done = 0;
  while (done < bytes) {
    ssize_t n = getrandom(raw.data() + done, bytes - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Failure("cannot get random bytes: " + errorText(errno));
    done += static_cast<std::size_t>(n);
  }
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : raw) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

void writeAll(int fd, std::string_view bytes, const std::string& shown, off_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const char* from = bytes.data() + done;
    const std::size_t left = bytes.size() - done;
    ssize_t n = offset < 0 ? ::write(fd, from, left)
                           : ::pwrite(fd, from, left, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw Failure("cannot write " + shown + ": " + errorText(n < 0 ? errno : EIO));
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace iossim
