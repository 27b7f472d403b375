// A decoded PNG, as the tests look at screenshots: RGBA8, top row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  Rgba at(int x, int y) const {
    const std::uint8_t* p =
        &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// Any PNG libpng reads, converted to RGBA8. Throws std::runtime_error on a bad file.
Image readPng(const std::string& path);

// An RGBA8 PNG of `image`. Throws std::runtime_error when the file cannot be written.
void writePng(const Image& image, const std::string& path);

}  // namespace test_support
