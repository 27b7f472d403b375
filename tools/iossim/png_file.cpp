#include "png_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "errors.h"
#include "sim/png_encoder.h"

namespace iossim {

namespace {

using namespace std::chrono_literals;

constexpr auto kFifoReaderWait = 30s;
constexpr int kMaxSymlinks = 40;  // as the kernel's own limit on a path's links

[[noreturn]] void cannotWrite(const std::string& path, const std::string& cause) {
  throw Failure("cannot write " + path + ": " + cause);
}

std::string folderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a chain of symlinks ends: the path of the first thing that is not a symlink, or of the
// missing file a dangling link names (which is then created, as `cp` would).
std::string followSymlinks(const std::string& path, const std::string& shown) {
  std::string at = path;
  for (int hops = 0; hops <= kMaxSymlinks; ++hops) {
    struct stat st {};
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    ssize_t n = readlink(at.c_str(), target.data(), target.size());
    if (n < 0) cannotWrite(shown, std::strerror(errno));
    target.resize(static_cast<std::size_t>(n));
    at = target.front() == '/' ? target : folderOf(at) + "/" + target;
  }
  cannotWrite(shown, std::strerror(ELOOP));
}

// Encodes onto `fd` (taken over and closed), then reports the first failure, if any.
void encodeOnto(int fd, const std::string& shown, const sim::ScreenFrame& frame) {
  FILE* file = fdopen(fd, "wb");
  if (!file) {
    int err = errno;
    close(fd);
    cannotWrite(shown, std::strerror(err));
  }
  std::string error;
  bool written = sim::encodePng(file, frame.width, frame.height, frame.rgba.data(), error);
  int err = errno;
  if (!written && std::ferror(file)) error = std::strerror(err);  // libpng says only "Write Error"
  if (written && std::fflush(file) != 0) {
    written = false;
    error = std::strerror(errno);
  }
  if (std::fclose(file) != 0 && written) {
    written = false;
    error = std::strerror(errno);
  }
  if (!written) cannotWrite(shown, error);
}

// A FIFO has no reader yet when opening it for writing without blocking fails with ENXIO.
int openThrough(const std::string& target, const std::string& shown) {
  const auto deadline = std::chrono::steady_clock::now() + kFifoReaderWait;
  for (;;) {
    int fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    if (errno != ENXIO) cannotWrite(shown, std::strerror(errno));
    if (std::chrono::steady_clock::now() >= deadline)
      cannotWrite(shown, "no reader opened the FIFO within 30 s");
    std::this_thread::sleep_for(10ms);
  }
}

void replaceAtomically(const std::string& target, const std::string& shown,
                       const sim::ScreenFrame& frame, const struct stat* existing) {
  // Replacing a file we may not write would get past its permissions through the folder's.
  if (existing && access(target.c_str(), W_OK) != 0) cannotWrite(shown, std::strerror(errno));
  std::string temporary = folderOf(target) + "/." + nameOf(target) + ".XXXXXX.partial";
  int fd = mkostemps(temporary.data(), 8, O_CLOEXEC);
  if (fd < 0) cannotWrite(shown, std::strerror(errno));
  // The new file gets the old one's permissions, or a new file's (0666 less the umask).
  mode_t mode = existing ? existing->st_mode & 07777 : 0;
  if (!existing) {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);
  try {
    encodeOnto(fd, shown, frame);
  } catch (...) {
    unlink(temporary.c_str());
    throw;
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    int err = errno;
    unlink(temporary.c_str());
    cannotWrite(shown, std::strerror(err));
  }
}

}  // namespace

void writePng(const std::string& path, const sim::ScreenFrame& frame) {
  if (path == "-") {
    int fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) cannotWrite("standard output", std::strerror(errno));
    encodeOnto(fd, "standard output", frame);
    return;
  }
  if (path.empty()) cannotWrite("\"\"", std::strerror(ENOENT));
  const std::string target = followSymlinks(path, path);
  struct stat st {};
  if (stat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) cannotWrite(path, std::strerror(errno));
    replaceAtomically(target, path, frame, nullptr);
  } else if (S_ISDIR(st.st_mode)) {
    cannotWrite(path, std::strerror(EISDIR));
  } else if (S_ISREG(st.st_mode)) {
    replaceAtomically(target, path, frame, &st);
  } else {
    encodeOnto(openThrough(target, path), path, frame);
  }
}

}  // namespace iossim
