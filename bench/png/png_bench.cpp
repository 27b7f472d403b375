// PNG settings for screens, measured: each deflate level, row filter and zlib strategy that
// could suit a screenshot, and two ways of handing libpng the rows, on three frames: the
// greeting in the light and the dark appearance (screenshots from `iossim io screenshot`) and
// a frame of random pixels of the same size, the worst case. Each encoding goes to memory, so
// the figures are the encoder's alone; the last rows time the product's own encoder
// (sim::encodePng) the same way.
//
//   png_bench LIGHT.png DARK.png [RUNS]
//
// Prints a table: median wall time of RUNS encodings (default 5) and the size, per frame.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/png_encoder.h"

namespace {

struct Frame {
  std::string name;
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

struct Settings {
  int level = 1;
  int filter = PNG_FILTER_SUB;
  int strategy = Z_DEFAULT_STRATEGY;
  bool wholeImage = false;  // png_write_image with row pointers instead of png_write_row
  std::size_t buffer = 0;   // libpng's compression buffer (its IDAT size); 0: libpng's 8 KiB
};

Frame readPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    throw std::runtime_error(path + ": " + image.message);
  }
  image.format = PNG_FORMAT_RGBA;
  Frame f{path, static_cast<int>(image.width), static_cast<int>(image.height), {}};
  f.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, f.rgba.data(), 0, nullptr)) {
    throw std::runtime_error(path + ": " + image.message);
  }
  return f;
}

Frame noise(int width, int height) {
  Frame f{"random pixels", width, height, {}};
  f.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  std::mt19937 random(14);
  for (std::size_t i = 0; i < f.rgba.size(); i += 4) {
    const std::uint32_t v = random();
    f.rgba[i] = static_cast<std::uint8_t>(v);
    f.rgba[i + 1] = static_cast<std::uint8_t>(v >> 8);
    f.rgba[i + 2] = static_cast<std::uint8_t>(v >> 16);
    f.rgba[i + 3] = 255;  // screens are opaque
  }
  return f;
}

void append(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

void flushNothing(png_structp) {}

// Memory only: nothing here can fail but an allocation.
[[noreturn]] void onError(png_structp, png_const_charp message) {
  std::fprintf(stderr, "png_bench: libpng: %s\n", message);
  std::exit(1);
}

void encode(const Frame& f, const Settings& s, std::vector<std::uint8_t>& out) {
  out.clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, append, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(f.width), static_cast<png_uint_32>(f.height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, s.level);
  png_set_compression_strategy(png, s.strategy);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, s.filter);
  if (s.buffer != 0) png_set_compression_buffer_size(png, s.buffer);
  png_write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(f.width) * 4;
  if (s.wholeImage) {
    std::vector<png_bytep> rows(static_cast<std::size_t>(f.height));
    for (int y = 0; y < f.height; ++y) {
      rows[static_cast<std::size_t>(y)] =
          const_cast<png_bytep>(f.rgba.data() + stride * static_cast<std::size_t>(y));
    }
    png_write_image(png, rows.data());
  } else {
    for (int y = 0; y < f.height; ++y) {
      png_write_row(png, f.rgba.data() + stride * static_cast<std::size_t>(y));
    }
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
}

template <typename Encode>
double medianMs(int runs, Encode&& once) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    once();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

const char* filterName(int filter) {
  switch (filter) {
    case PNG_FILTER_NONE:
      return "None";
    case PNG_FILTER_SUB:
      return "Sub";
    case PNG_FILTER_UP:
      return "Up";
    case PNG_FILTER_PAETH:
      return "Paeth";
    case PNG_ALL_FILTERS:
      return "adaptive";
  }
  return "?";
}

const char* strategyName(int strategy) {
  switch (strategy) {
    case Z_DEFAULT_STRATEGY:
      return "default";
    case Z_FILTERED:
      return "Z_FILTERED";
    case Z_RLE:
      return "Z_RLE";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: png_bench LIGHT.png DARK.png [RUNS]\n");
    return 2;
  }
  const int runs = argc == 4 ? std::atoi(argv[3]) : 5;
  if (runs < 1) {
    std::fprintf(stderr, "png_bench: RUNS must be a positive number\n");
    return 2;
  }
  std::vector<Frame> frames;
  try {
    frames.push_back(readPng(argv[1]));
    frames.push_back(readPng(argv[2]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "png_bench: %s\n", e.what());
    return 1;
  }
  frames[0].name = "light";
  frames[1].name = "dark";
  frames.push_back(noise(frames[0].width, frames[0].height));
  frames[2].name = "noise";

  std::vector<Settings> all;
  for (int level : {1, 2, 3}) {
    for (int strategy : {Z_DEFAULT_STRATEGY, Z_RLE, Z_FILTERED}) {
      for (int filter : {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_ALL_FILTERS}) {
        all.push_back({level, filter, strategy, false, 0});
      }
    }
  }
  // The rows handed over at once, and a larger compression buffer, for the likely choices.
  for (int strategy : {Z_DEFAULT_STRATEGY, Z_RLE}) {
    all.push_back({1, PNG_FILTER_SUB, strategy, true, 0});
    all.push_back({1, PNG_FILTER_SUB, strategy, false, 256 * 1024});
    all.push_back({1, PNG_FILTER_UP, strategy, false, 256 * 1024});
  }

  std::printf("%d x %d, median of %d encodings to memory\n\n", frames[0].width, frames[0].height,
              runs);
  std::printf("%-5s %-10s %-8s %-13s", "level", "strategy", "filter", "rows");
  for (const Frame& f : frames) std::printf(" %8s ms %9s KiB", f.name.c_str(), "");
  std::printf("\n");
  std::vector<std::uint8_t> out;
  out.reserve(16u << 20);
  for (const Settings& s : all) {
    std::string rows = s.wholeImage ? "write_image" : "write_row";
    if (s.buffer != 0) rows += ", " + std::to_string(s.buffer / 1024) + "K";
    std::printf("%-5d %-10s %-8s %-13s", s.level, strategyName(s.strategy), filterName(s.filter),
                rows.c_str());
    for (const Frame& f : frames) {
      const double ms = medianMs(runs, [&] { encode(f, s, out); });
      std::printf(" %11.1f %13.1f", ms, static_cast<double>(out.size()) / 1024.0);
    }
    std::printf("\n");
    std::fflush(stdout);
  }

  // The product's encoder, onto a FILE in memory as iossim's is onto its file.
  std::printf("%-38s", "sim::encodePng");
  std::vector<char> memory(64u << 20);
  for (const Frame& f : frames) {
    long size = 0;
    std::string error;
    const double ms = medianMs(runs, [&] {
      std::FILE* file = fmemopen(memory.data(), memory.size(), "wb");
      if (!file || !sim::encodePng(file, f.width, f.height, f.rgba.data(), error)) {
        std::fprintf(stderr, "png_bench: sim::encodePng failed: %s\n", error.c_str());
        std::exit(1);
      }
      size = std::ftell(file);
      std::fclose(file);
    });
    std::printf(" %11.1f %13.1f", ms, static_cast<double>(size) / 1024.0);
  }
  std::printf("\n");
  return 0;
}
