// Screenshots leave iossim as PNG files, encoded here rather than by the app, so what is saved is
// exactly what the device presented.
#pragma once

#include <string>

#include "control_client.h"

namespace iossim {

// Writes RGBA8. The file appears complete or not at all (written beside it, then renamed), so a
// failed screenshot never leaves a truncated PNG or destroys the previous one.
void writePng(const std::string& path, const Frame& frame);

}  // namespace iossim
