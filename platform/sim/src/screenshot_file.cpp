#include "screenshot_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "sim/png_encoder.h"

namespace sim {
namespace {

std::string currentFolder() {
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) == nullptr) {
    throw std::runtime_error(std::string("cannot tell the current folder: ") +
                             std::strerror(errno));
  }
  return buffer;
}

}  // namespace

std::string screenshotName(const std::string& device, std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-at-%H.%M.%S", &local);
  std::string name;
  for (char c : device) {
    // Only what every shell and file system takes as it is.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-';
    if (plain) {
      name += c;
    } else if (!name.empty() && name.back() != '-') {
      name += '-';
    }
  }
  if (!name.empty() && name.back() != '-') name += '-';
  return name + "screenshot-" + stamp;
}

std::string saveDatedScreenshot(const ScreenFrame& frame, const std::string& device) {
  if (frame.rgba.empty()) throw std::runtime_error("nothing has been presented yet");
  const std::string folder = currentFolder();
  const std::string stem =
      folder + (folder == "/" ? "" : "/") + screenshotName(device, std::time(nullptr));
  // Never over an earlier file: two in one second get a counter.
  std::string path;
  int fd = -1;
  for (int n = 1; fd < 0 && n < 1000; ++n) {
    path = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) {
      throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    }
  }
  if (fd < 0) throw std::runtime_error("cannot write " + stem + ".png: too many of that name");
  FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    close(fd);
    unlink(path.c_str());
    throw std::runtime_error("cannot write " + path + ": " + std::strerror(error));
  }
  std::string error;
  bool written = encodePng(file, frame.width, frame.height, frame.rgba.data(), error);
  if (written && std::fflush(file) != 0) {
    written = false;
    error = std::strerror(errno);
  }
  if (std::fclose(file) != 0 && written) {
    written = false;
    error = std::strerror(errno);
  }
  if (!written) {
    unlink(path.c_str());
    throw std::runtime_error("cannot write " + path + ": " + error);
  }
  return path;
}

}  // namespace sim
