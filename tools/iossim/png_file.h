// Screenshots leave iossim as PNG files, encoded here rather than by the app, so what is saved is
// exactly what the device presented.
#pragma once

#include <string>

#include "sim/control_client.h"

namespace iossim {

// Writes RGBA8 where `path` says, as `cp` or `curl -o` would:
// - "-" is standard output;
// - a symlink is followed, and the PNG lands at its target;
// - a regular file (or a new one) is replaced atomically: written beside it, then renamed, so a
//   failed screenshot never leaves a truncated PNG or destroys the previous one;
// - anything else that is not a folder (a FIFO, a device node) is opened and written through;
//   a FIFO is given up to 30 s for a reader to open it.
// Throws Failure "cannot write PATH: cause", leaving no temporary file behind.
void writePng(const std::string& path, const sim::ScreenFrame& frame);

}  // namespace iossim
