#include "png_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>
#include <utility>

#include "errors.h"
#include "safe_files.h"
#include "sim/png_encoder.h"

namespace iossim {

namespace {

using namespace std::chrono_literals;

constexpr auto kFifoReaderWait = 30s;

[[noreturn]] void cannotWrite(const std::string& path, const std::string& cause) {
  throw Failure("cannot write " + path + ": " + cause);
}

[[noreturn]] void cannotWrite(const std::string& path, int err) {
  cannotWrite(path, std::strerror(err));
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

// Closes a descriptor when it goes, unless released.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes it now, reporting the error a close can still give (NFS, quotas).
  int close() { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

// The whole PNG, in memory.
class Png {
 public:
  Png(const sim::ScreenFrame& frame, const std::string& shown) {
    FILE* stream = open_memstream(&data_, &size_);
    if (!stream) cannotWrite(shown, errno);
    std::string error;
    bool encoded = sim::encodePng(stream, frame.width, frame.height, frame.rgba.data(), error);
    if (std::fclose(stream) != 0 && encoded) {
      encoded = false;
      error = std::strerror(errno);
    }
    if (!encoded) cannotWrite(shown, error);
  }
  ~Png() { std::free(data_); }
  Png(const Png&) = delete;
  Png& operator=(const Png&) = delete;

  std::string_view bytes() const { return {data_, size_}; }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

// What would stop a regular file from taking `size` bytes, found before anything is written:
// `ulimit -f`, and a full file system or quota (the space is reserved, not yet used).
void makeRoom(int fd, std::size_t size, const std::string& shown) {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      size > limit.rlim_cur)
    cannotWrite(shown, EFBIG);
  if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 &&
      (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
    cannotWrite(shown, errno);  // a file system that cannot reserve space is written anyway
}

// Over a regular file's contents, keeping the file itself.
void writeInPlace(Descriptor& fd, std::string_view png, const std::string& shown) {
  makeRoom(fd.get(), png.size(), shown);
  writeAll(fd.get(), png, shown, 0);
  if (ftruncate(fd.get(), static_cast<off_t>(png.size())) != 0) cannotWrite(shown, errno);
  if (fd.close() != 0) cannotWrite(shown, errno);
}

// A FIFO or device node, written through as it is.
void writeThrough(Descriptor& fd, std::string_view png, const std::string& shown) {
  fcntl(fd.get(), F_SETFL, fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  writeAll(fd.get(), png, shown, -1);
  if (fd.close() != 0) cannotWrite(shown, errno);
}

// What is at `path`, opened for writing through it as the kernel resolves it; -1 when nothing
// is there (ENOENT). A FIFO has no reader yet when a non-blocking open fails with ENXIO.
int openExisting(const std::string& path, const std::string& shown) {
  const auto deadline = std::chrono::steady_clock::now() + kFifoReaderWait;
  for (;;) {
    int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) return fd;
    const int err = errno;
    if (err == ENOENT) return -1;
    // ENXIO is also a socket's answer, or a device node's without its device: not to wait for.
    struct stat st {};
    if (err != ENXIO || stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode))
      cannotWrite(shown, err);
    if (std::chrono::steady_clock::now() >= deadline)
      cannotWrite(shown, "no reader opened the FIFO within 30 s");
    std::this_thread::sleep_for(10ms);
  }
}

// A new file at `path`, whole: false when something took the name meanwhile.
bool createWhole(const std::string& path, std::string_view png, const std::string& shown) {
  const std::string folder = folderOf(path);
  // Unnamed until complete: nothing is left behind, whatever happens to iossim meanwhile.
  Descriptor fd(open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  if (fd.get() >= 0) {
    makeRoom(fd.get(), png.size(), shown);
    writeAll(fd.get(), png, shown, 0);
    const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) return false;
      cannotWrite(shown, errno);
    }
    if (fd.close() != 0) cannotWrite(shown, errno);
    return true;
  }
  if (errno != EOPNOTSUPP && errno != EISDIR) cannotWrite(shown, errno);
  // A file system without unnamed files: a hidden one beside it, removed whatever happens.
  std::string temporary = folder + "/." + nameOf(path) + ".XXXXXX.partial";
  Descriptor named(mkostemps(temporary.data(), 8, O_CLOEXEC));
  if (named.get() < 0) cannotWrite(shown, errno);
  struct Remove {
    const std::string& path;
    ~Remove() { unlink(path.c_str()); }
  } remove{temporary};
  mode_t mask = umask(0);
  umask(mask);
  fchmod(named.get(), 0666 & ~mask);  // as a new file gets it
  makeRoom(named.get(), png.size(), shown);
  writeAll(named.get(), png, shown, 0);
  if (named.close() != 0) cannotWrite(shown, errno);
  if (link(temporary.c_str(), path.c_str()) != 0) {
    if (errno == EEXIST) return false;
    cannotWrite(shown, errno);
  }
  return true;
}

}  // namespace

void writePng(const std::string& path, const sim::ScreenFrame& frame) {
  if (path == "-") {
    const Png png(frame, "standard output");
    writeAll(STDOUT_FILENO, png.bytes(), "standard output", -1);
    return;
  }
  if (path.empty()) cannotWrite("\"\"", ENOENT);
  const Png png(frame, path);
  // A name that appears between finding nothing there and linking the new file is opened in
  // turn; a few rounds settle any race but a deliberate one.
  for (int round = 0; round < 3; ++round) {
    Descriptor fd(openExisting(path, path));
    if (fd.get() < 0) {
      struct stat st {};
      if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // A dangling link: its target is made through it, as a shell's `>` makes it.
        fd.reset(open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666));
        if (fd.get() < 0) cannotWrite(path, errno);
      } else {
        if (createWhole(path, png.bytes(), path)) return;
        continue;
      }
    }
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) cannotWrite(path, errno);
    if (S_ISREG(st.st_mode)) {
      writeInPlace(fd, png.bytes(), path);
    } else {
      writeThrough(fd, png.bytes(), path);
    }
    return;
  }
  cannotWrite(path, EEXIST);
}

}  // namespace iossim
