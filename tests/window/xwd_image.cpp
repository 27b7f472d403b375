/*
 * Decodes XWD screen captures into RGBA images and cuts rectangles out of them. readXwd reads the
 * 25 big-endian 32-bit header fields and checks the version, format, depth and visual class. It
 * then confirms that the bytes cover the header, the colormap and every row, and converts each
 * pixel through one Channel per colour mask. A Channel either scales its masked field to 8 bits
 * or, for DirectColor, looks it up in a table filled from the file's colormap. crop copies out a
 * rectangle that lies wholly inside an image.
 */
#include "xwd_image.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace window_test {

namespace {

// 25 fields take 100 bytes; h[0] gives the true header size, which can be larger, so the colormap
// starts at h[0] and not at 100.
constexpr int kHeaderFields = 25;
constexpr std::uint32_t kZPixmap = 2;
constexpr std::uint32_t kTrueColor = 4, kDirectColor = 5;
// Each colormap entry has a 32-bit pixel value and then three 16-bit intensities at offsets 4, 6
// and 8.
constexpr std::size_t kColorSize = 12;  // pixel, red, green, blue, flags, pad

std::uint32_t bigEndian32(const std::string& bytes, std::size_t at) {
  auto b = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
  };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

std::uint16_t bigEndian16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) << 8 |
                                    static_cast<unsigned char>(bytes[at + 1]));
}

// One channel of a pixel, as 8 bits: through the colormap for DirectColor.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0, bits = 0;
  std::vector<std::uint8_t> map;  // DirectColor: index -> value

  // For mask 0x00FF0000 this gives shift 16 and bits 8. A zero mask is refused because `top` below
  // would be 0 and the scaling would divide by it.
  explicit Channel(std::uint32_t m) : mask(m), shift(std::countr_zero(m)), bits(std::popcount(m)) {
    if (m == 0) throw std::runtime_error("XWD: a colour mask is empty");
  }
  std::uint8_t operator()(std::uint32_t pixel) const {
    const std::uint32_t index = (pixel & mask) >> shift;
    // An index beyond the table reads as 0.
    if (!map.empty()) return index < map.size() ? map[index] : 0;
    const std::uint32_t top = (1u << bits) - 1;
    // Rounds to the nearest 8-bit value: with a 5-bit mask, top is 31 and index 16 gives (4080 +
    // 15) / 31 = 132; with 8 bits the index comes back unchanged.
    return static_cast<std::uint8_t>((index * 255 + top / 2) / top);
  }
};

}  // namespace

test_support::Image readXwd(const std::string& bytes) {
  if (bytes.size() < kHeaderFields * 4) throw std::runtime_error("XWD: shorter than a header");
  std::uint32_t h[kHeaderFields];
  for (int i = 0; i < kHeaderFields; ++i)
    h[i] = bigEndian32(bytes, static_cast<std::size_t>(i) * 4);
  const std::uint32_t headerSize = h[0], version = h[1], format = h[2], width = h[4], height = h[5],
                      byteOrder = h[7], bitsPerPixel = h[11], bytesPerLine = h[12],
                      visualClass = h[13], colors = h[19];
  if (version != 7) throw std::runtime_error("XWD: version " + std::to_string(version));
  if (format != kZPixmap) throw std::runtime_error("XWD: not a ZPixmap");
  if (bitsPerPixel != 24 && bitsPerPixel != 32)
    throw std::runtime_error("XWD: " + std::to_string(bitsPerPixel) + " bits per pixel");
  if (visualClass != kTrueColor && visualClass != kDirectColor)
    throw std::runtime_error("XWD: visual class " + std::to_string(visualClass));
  const std::size_t bytesPerPixel = bitsPerPixel / 8;
  // A row may carry padding after its pixels; the stride is always bytesPerLine.
  if (bytesPerLine < width * bytesPerPixel) throw std::runtime_error("XWD: rows too short");
  // The pixels follow the header and the colors entries of 12 bytes each.
  const std::size_t pixelsAt = headerSize + colors * kColorSize;
  if (bytes.size() < pixelsAt + static_cast<std::size_t>(bytesPerLine) * height)
    throw std::runtime_error("XWD: fewer pixels than the header says");

  Channel red(h[14]), green(h[15]), blue(h[16]);
  if (visualClass == kDirectColor && colors > 0) {
    // Each channel's value indexes the colormap; entry i holds that index's intensity.
    for (Channel* c : {&red, &green, &blue}) c->map.assign(std::size_t{1} << c->bits, 0);
    for (std::uint32_t i = 0; i < colors; ++i) {
      const std::size_t at = headerSize + i * kColorSize;
      if (i < red.map.size())
        red.map[i] = static_cast<std::uint8_t>(bigEndian16(bytes, at + 4) >> 8);
      if (i < green.map.size())
        green.map[i] = static_cast<std::uint8_t>(bigEndian16(bytes, at + 6) >> 8);
      if (i < blue.map.size())
        blue.map[i] = static_cast<std::uint8_t>(bigEndian16(bytes, at + 8) >> 8);
    }
  }

  test_support::Image image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::size_t row = pixelsAt + static_cast<std::size_t>(y) * bytesPerLine;
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint32_t pixel = 0;
      for (std::size_t b = 0; b < bytesPerPixel; ++b) {
        const auto byte = static_cast<std::uint32_t>(
            static_cast<unsigned char>(bytes[row + x * bytesPerPixel + b]));
        // LSBFirst (0): the first byte is the lowest.
        pixel |= byteOrder == 0 ? byte << (8 * b) : byte << (8 * (bytesPerPixel - 1 - b));
      }
      std::uint8_t* out = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      out[0] = red(pixel);
      out[1] = green(pixel);
      out[2] = blue(pixel);
      // Alpha is always opaque, as XWD carries none.
      out[3] = 255;
    }
  }
  return image;
}

test_support::Image crop(const test_support::Image& image, int x, int y, int width, int height) {
  // A rectangle of zero width or height passes and gives an empty image.
  if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > image.width ||
      y + height > image.height)
    throw std::runtime_error("crop: the rectangle leaves the image");
  test_support::Image out;
  out.width = width;
  out.height = height;
  out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  for (int row = 0; row < height; ++row) {
    // Source rows are stepped by the source width, so each output row is one contiguous copy.
    const auto* from = &image.rgba[(static_cast<std::size_t>(y + row) * image.width + x) * 4];
    std::copy(from, from + static_cast<std::size_t>(width) * 4,
              &out.rgba[static_cast<std::size_t>(row) * width * 4]);
  }
  return out;
}

}  // namespace window_test
