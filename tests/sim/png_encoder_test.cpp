// The device's PNG encoder: whatever the size, the rows split into bands on threads decode,
// through libpng, to exactly the pixels given, the bands' boundaries and the rows above them
// included.
#include "sim/png_encoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "png_image.h"
#include "scratch_folder.h"

namespace {

using test_support::Image;

enum class Fill { Noise, FlatWithLines };

std::vector<std::uint8_t> frame(int width, int height, Fill fill) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 0xff);
  std::mt19937 random(static_cast<unsigned>(width * 7919 + height));
  for (int y = 0; y < height; ++y) {
    // Flat rows equal the one above, the Up filter's zeros; every 64th row and the last differ,
    // which is where the bands begin and end.
    const bool line = fill == Fill::Noise || y % 64 == 0 || y % 64 == 63 || y == height - 1;
    if (!line) continue;
    for (int x = 0; x < width * 4; ++x) {
      rgba[static_cast<std::size_t>(y) * width * 4 + x] = static_cast<std::uint8_t>(random());
    }
  }
  return rgba;
}

TEST(PngEncoder, DecodesToThePixelsGiven) {
  struct Case {
    int width, height;
    Fill fill;
  };
  const Case cases[] = {
      {1, 1, Fill::Noise},                // the least image
      {5, 63, Fill::Noise},               // fewer rows than a band: one band
      {3, 129, Fill::Noise},              // two bands, one of them a row longer
      {37, 1001, Fill::Noise},            // as many bands as threads, rows not evenly shared
      {1170, 2532, Fill::FlatWithLines},  // the iPhone 14's screen, mostly flat
      {2532, 1170, Fill::Noise},          // turned, and the worst case for deflate
  };
  test_support::ScratchFolder scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::vector<std::uint8_t> rgba = frame(c.width, c.height, c.fill);
    const std::string path = scratch / "frame.png";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::string error;
    const bool written = sim::encodePng(file, c.width, c.height, rgba.data(), error);
    ASSERT_EQ(std::fclose(file), 0);
    ASSERT_TRUE(written) << error;
    const Image decoded = test_support::readPng(path);
    EXPECT_EQ(decoded.width, c.width);
    EXPECT_EQ(decoded.height, c.height);
    EXPECT_TRUE(decoded.rgba == rgba) << "the decoded pixels differ";
  }
}

TEST(PngEncoder, AnEmptyImageIsRefusedWithAReason) {
  test_support::ScratchFolder scratch;
  const std::string path = scratch / "empty.png";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::string error;
  const std::uint8_t pixel[4] = {};
  EXPECT_FALSE(sim::encodePng(file, 0, 10, pixel, error));
  EXPECT_FALSE(error.empty());
  std::fclose(file);
}

}  // namespace
