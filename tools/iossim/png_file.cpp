#include "png_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "errors.h"
#include "sim/png_encoder.h"

namespace iossim {

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

void writePng(const std::string& path, const Frame& frame) {
  std::string tmp = path + ".partial";
  std::unique_ptr<FILE, FileCloser> file(std::fopen(tmp.c_str(), "wb"));
  if (!file) throw Failure("cannot write " + path + ": " + std::strerror(errno));
  std::string error;
  bool written = sim::encodePng(file.get(), frame.width, frame.height, frame.rgba.data(), error);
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
