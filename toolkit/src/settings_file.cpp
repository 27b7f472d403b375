#include "settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <span>
#include <string>

namespace sprig {
namespace {

std::string failure(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error);
}

// Closes the descriptor on every path out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string settingsFilePath(const std::string& documentsDirectory) {
  return documentsDirectory + "/sprig/settings.json";
}

SettingsDecoding loadSettingsFile(const std::string& path) {
  SettingsDecoding result;
  // Non-blocking, so a FIFO in the file's place cannot hang the start.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) {
    if (errno != ENOENT) result.error = failure("cannot open", path, errno);
    return result;
  }

  struct stat info {};
  if (::fstat(file.get(), &info) != 0) {
    result.error = failure("cannot inspect", path, errno);
    return result;
  }
  if (S_ISDIR(info.st_mode)) {
    result.error = "cannot read " + path + ": it is a directory";
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.error = "cannot read " + path + ": it is not a regular file";
    return result;
  }

  // Read as the decoder asks for more: however large the file, only what it keeps is held.
  std::optional<std::string> readError;
  SettingsDecoding decoded = decodeSettings([&](std::span<char> buffer) -> std::size_t {
    for (;;) {
      const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno == EINTR) continue;
      readError = failure("cannot read", path, errno);
      return 0;
    }
  });
  if (readError) return {{}, readError};
  return decoded;
}

}  // namespace sprig
