// Positions and sizes in device-independent units (32-bit floats).
#pragma once

namespace sprig {

struct Position {
  float x = 0, y = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

struct Size {
  float width = 0, height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  Position origin;
  Size size;
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline Position operator+(Position a, Position b) { return {a.x + b.x, a.y + b.y}; }

}  // namespace sprig
