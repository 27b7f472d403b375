#include "screenshot_file.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace sim {
namespace {

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  *text = message;
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Kept apart so that no C++ object with a destructor lives across the setjmp.
bool encode(FILE* file, const Pixels& frame, std::string& error) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onPngError, onPngWarning);
  if (!png) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    if (error.empty()) error = "out of memory";
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width),
               static_cast<png_uint_32>(frame.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The run loop waits while this encodes: the fast settings, as screens are mostly flat areas.
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(frame.width) * 4;
  for (int y = 0; y < frame.height; ++y) {
    png_write_row(png, frame.rgba.data() + stride * static_cast<std::size_t>(y));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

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

std::string saveScreenshot(const Pixels& frame, const std::string& device) {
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
  bool written = encode(file, frame, error);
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
