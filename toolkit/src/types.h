// Plain value types shared by the toolkit core and its shells. Small and comparable, so tests
// can assert on them directly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sprig {

// 8-bit, non-premultiplied.
struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

enum class Variant : int { Dark = 0, Light = 1 };

enum class Stage : int { Dead = 0, Alive = 1, Visible = 2, Focused = 3 };

// On screen, focused or not.
constexpr bool isVisible(Stage stage) { return stage == Stage::Visible || stage == Stage::Focused; }

// The screen's shape as the system reports it: upside-down portrait counts as portrait, either
// landscape as landscape; Unknown until the system has said.
enum class Orientation : int { Unknown = 0, Portrait = 1, Landscape = 2 };

enum class TextStyle : int { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3, Monospace = 4 };

// What every size or appearance signal of the system produces.
struct ScreenUpdate {
  int widthPx = 0, heightPx = 0;
  float widthPt = 0, heightPt = 0;
  float pixelsPerPoint = 0;
  Orientation orientation = Orientation::Unknown;
  int insetTopPx = 0, insetBottomPx = 0, insetLeftPx = 0, insetRightPx = 0;
  bool dark = false;
  friend bool operator==(const ScreenUpdate&, const ScreenUpdate&) = default;
};

// Text metrics in 26.6 fixed point (1/64 unit); units() gives the float value.
struct TextMetrics {
  std::int32_t width = 0, height = 0, ascent = 0, descent = 0;
  static constexpr float units(std::int32_t v) { return static_cast<float>(v) / 64.0f; }
  friend bool operator==(const TextMetrics&, const TextMetrics&) = default;
};

// RGBA, 8 bits a channel, premultiplied alpha, rows top to bottom.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  friend bool operator==(const Image&, const Image&) = default;
};

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// One frame as a value: the core composes it, a shell executes it.
struct DrawList {
  using TextureId = std::uint32_t;
  struct Upload {
    TextureId texture = 0;
    std::shared_ptr<const Image> image;
  };
  struct Quad {
    TextureId texture = 0;
    PixelRect dst;  // in framebuffer pixels, origin top-left
  };

  int widthPx = 0, heightPx = 0;    // the surface the frame is for
  Color clear;                      // fills the whole surface first
  std::vector<Upload> uploads;      // new textures, before any quad is drawn
  std::vector<TextureId> releases;  // textures no longer used, after drawing
  std::vector<Quad> quads;          // drawn in order, premultiplied "over"
};

}  // namespace sprig
