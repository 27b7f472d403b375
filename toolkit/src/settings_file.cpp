#include "settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace sprig {
namespace {

std::string failure(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error);
}

// Closes the descriptor on every path out, and the stream once it owns the descriptor.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (stream_ != nullptr) {
      std::fclose(stream_);
    } else if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  std::FILE* stream() {
    if (stream_ == nullptr) stream_ = ::fdopen(fd_, "r");
    return stream_;
  }

 private:
  int fd_;
  std::FILE* stream_ = nullptr;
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

  // Read as the parser asks for more: however large the file, only what it keeps is held.
  std::FILE* stream = file.stream();
  if (stream == nullptr) {
    result.error = failure("cannot read", path, errno);
    return result;
  }
  SettingsDecoding decoded = decodeSettings(stream);
  // The parser took the failed read for the end of the file.
  if (std::ferror(stream)) decoded.error = failure("cannot read", path, errno);
  return decoded;
}

}  // namespace sprig
