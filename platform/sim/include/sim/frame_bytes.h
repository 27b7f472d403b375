// Memory for whole frames, 12 MB at 1170 x 2532, as the device reads them for screenshots and
// clients receive them.
#pragma once

#include <cstdint>
#include <vector>

namespace sim {

// RGBA8 rows, top row first.
using FrameBytes = std::vector<std::uint8_t>;

}  // namespace sim
