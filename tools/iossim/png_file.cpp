#include "png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "errors.h"

namespace iossim {

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  *text = message;
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Kept apart from writePng so no C++ object with a destructor lives across the setjmp.
bool encode(FILE* file, const Frame& frame, std::string& error) {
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
  // Screens are mostly large flat areas: the Sub filter and fast compression lose little size
  // there and save most of the encoding time (the adaptive filter search tries five per row).
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  const size_t stride = static_cast<size_t>(frame.width) * 4;
  for (int y = 0; y < frame.height; ++y)
    png_write_row(png, frame.rgba.data() + stride * static_cast<size_t>(y));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void writePng(const std::string& path, const Frame& frame) {
  std::string tmp = path + ".partial";
  std::unique_ptr<FILE, FileCloser> file(std::fopen(tmp.c_str(), "wb"));
  if (!file) throw Failure("cannot write " + path + ": " + std::strerror(errno));
  std::string error;
  bool written = encode(file.get(), frame, error);
  if (written && std::fflush(file.get()) != 0) {
    written = false;
    error = std::strerror(errno);
  }
  if (std::fclose(file.release()) != 0 && written) {
    written = false;
    error = std::strerror(errno);
  }
  if (!written) {
    std::remove(tmp.c_str());
    throw Failure("cannot write " + path + ": " + error);
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    std::remove(tmp.c_str());
    throw Failure("cannot write " + path + ": " + std::strerror(err));
  }
}

}  // namespace iossim
