// What the system draws over the app, as iOS does: the status bar in the top inset (the time
// "9:41", cellular signal, Wi-Fi and a full battery) and the home indicator in the bottom inset,
// in one colour: black on the light appearance, white on the dark. Which of them a device type
// shows, and where, follows from its figures (sim/device_type.h):
//
// - the status bar only where the orientation's top inset leaves room for it: so not on an
//   iPhone in landscape, where iOS hides it;
// - on a phone whose top inset is taller than a classic status bar (a sensor housing sits there)
//   the time is centred left of the housing and the glyphs right of it; on another phone the
//   time is centred and the glyphs sit right; on a tablet the time sits left and the glyphs
//   right;
// - the home indicator on the types that have one, where the orientation has a bottom inset.
//
// Rasterized on the CPU, anti-aliased, from a few stroke and box shapes of its own (no font), as
// a coverage mask at the frame's pixel size. The window draws it over each frame, and a
// screenshot asked for with the system's bars has it blended in. Pure.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/device_type.h"

namespace sim {

enum class StatusBarLayout {
  None,     // no status bar
  Housing,  // the time left of the sensor housing, the glyphs right of it
  Centred,  // the time centred, the glyphs right
  Split,    // the time at the left edge, the glyphs at the right
};

struct SystemBars {
  StatusBarLayout statusBar = StatusBarLayout::None;
  bool homeIndicator = false;
  friend bool operator==(const SystemBars&, const SystemBars&) = default;
};

SystemBars systemBarsOf(const DeviceType& type, bool landscape);

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colour of the bars' ink on this appearance.
Rgb systemBarsColor(bool dark);

// The bars as a coverage mask: `color` at `alpha` (0..255) over each pixel, top row first.
struct SystemBarsOverlay {
  int width = 0, height = 0;
  Rgb color;
  std::vector<std::uint8_t> alpha;
  bool empty() const { return width == 0; }
};

// For a frame of `width` x `height` pixels of `type` held as `landscape` says. Empty when the
// type shows nothing in that orientation.
SystemBarsOverlay drawSystemBars(const DeviceType& type, bool landscape, bool dark, int width,
                                 int height);

// Blends `overlay` into `rgba`, an RGBA8 frame of the overlay's size, top row first.
void blendSystemBars(const SystemBarsOverlay& overlay, std::uint8_t* rgba);

}  // namespace sim
