// Screenshots a person takes of the device's window (Ctrl+S): PNG files in the current folder.
#pragma once

#include <ctime>
#include <string>

#include "display_surface.h"

namespace sim {

// "<device> screenshot <date> at <time>", spaces as dashes, e.g.
// "iPhone-14-screenshot-2024-05-01-at-12.34.56"; the caller adds ".png" and a counter.
std::string screenshotName(const std::string& device, std::time_t when);

// Writes `frame` into the current folder under a name no file has yet and returns the file's
// absolute path. Throws std::runtime_error saying what failed.
std::string saveDatedScreenshot(const ScreenFrame& frame, const std::string& device);

}  // namespace sim
