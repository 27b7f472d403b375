#include "sim/png_encoder.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace sim {
namespace {

// A band of rows, deflated on a thread of its own: its piece of the image's zlib stream and the
// Adler-32 of the bytes it stands for.
struct Band {
  int first = 0, end = 0;  // rows
  bool last = false;       // ends the stream; the others end on a byte boundary
  std::vector<std::uint8_t> deflated;
  uLong adler = adler32(0, nullptr, 0);
  uLong inputBytes = 0;
  bool ok = false;
};

constexpr int kMinBandRows = 64;
constexpr int kMaxBands = 8;
constexpr std::uint8_t kUpFilter = 2;

// Each row after the Up filter (its bytes less those above it), deflated with run-length
// matching: on screens, rows mostly equal the one above, so the filtered rows are long runs of
// zeros. Bands are deflated independently and their pieces follow one another, as pigz does.
void deflateBand(const std::uint8_t* rgba, std::size_t stride, Band& band) {
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return;
  std::vector<std::uint8_t> row(stride + 1);
  row[0] = kUpFilter;
  std::vector<std::uint8_t> out(1 << 16);
  bool ok = true;
  for (int y = band.first; y < band.end && ok; ++y) {
    const std::uint8_t* __restrict at = rgba + stride * static_cast<std::size_t>(y);
    std::uint8_t* __restrict filtered = row.data() + 1;
    if (y == 0) {
      std::copy(at, at + stride, filtered);
    } else {
      const std::uint8_t* __restrict above = at - stride;
      for (std::size_t i = 0; i < stride; ++i) {
        filtered[i] = static_cast<std::uint8_t>(at[i] - above[i]);
      }
    }
    band.adler = adler32(band.adler, row.data(), static_cast<uInt>(row.size()));
    band.inputBytes += row.size();
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    const int flush = y + 1 < band.end ? Z_NO_FLUSH : band.last ? Z_FINISH : Z_SYNC_FLUSH;
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      const int result = deflate(&z, flush);
      if (result == Z_STREAM_ERROR) ok = false;
      band.deflated.insert(band.deflated.end(), out.data(),
                           out.data() + (out.size() - z.avail_out));
    } while (ok && z.avail_out == 0);
  }
  deflateEnd(&z);
  band.ok = ok;
}

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  *text = message;
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// libpng writes the signature, the header and the chunks around the deflated bands. No C++ object
// with a destructor lives across the setjmp.
bool writeChunks(std::FILE* file, int width, int height, const std::vector<Band>& bands,
                 std::string& error) {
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
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (const Band& band : bands) {
    if (!band.deflated.empty()) {
      png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), band.deflated.data(),
                      band.deflated.size());
    }
  }
  png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool encodePng(std::FILE* file, int width, int height, const std::uint8_t* rgba,
               std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "an image has at least one pixel";
    return false;
  }
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int count = std::clamp(height / kMinBandRows, 1, std::min(cores, kMaxBands));
  std::vector<Band> bands(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Band& band = bands[static_cast<std::size_t>(i)];
    band.first = static_cast<int>(static_cast<long long>(height) * i / count);
    band.end = static_cast<int>(static_cast<long long>(height) * (i + 1) / count);
    band.last = i + 1 == count;
  }
  // The zlib stream's header: deflate, a 32 KiB window, the fastest level.
  bands.front().deflated = {0x78, 0x01};
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < bands.size(); ++i) {
    try {
      threads.emplace_back(deflateBand, rgba, stride, std::ref(bands[i]));
    } catch (const std::system_error&) {
      deflateBand(rgba, stride, bands[i]);  // no thread to be had: here, then
    }
  }
  deflateBand(rgba, stride, bands.front());
  for (std::thread& t : threads) t.join();
  uLong adler = adler32(0, nullptr, 0);
  for (const Band& band : bands) {
    if (!band.ok) {
      error = "zlib could not deflate the image";
      return false;
    }
    adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.inputBytes));
  }
  for (int shift : {24, 16, 8, 0}) {
    bands.back().deflated.push_back(static_cast<std::uint8_t>(adler >> shift));
  }
  return writeChunks(file, width, height, bands, error);
}

}  // namespace sim
