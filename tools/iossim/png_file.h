// Screenshots leave iossim as PNG files, encoded here rather than by the app, so what is saved is
// exactly what the device presented.
#pragma once

#include <string>

#include "sim/control_client.h"

namespace iossim {

// Writes RGBA8 where `path` says, as `cp` would. The PNG is made in memory first, so nothing is
// touched until it is complete; then:
// - "-" is standard output;
// - an existing file is opened through its path, symlinks and all, by the kernel, so its checks
//   apply (fs.protected_symlinks refuses another user's link in a sticky folder); a regular file
//   is then written over in place and cut to the PNG's length, keeping its inode, owner,
//   permissions and hard links (space is reserved and `ulimit -f` checked first, so it is left as
//   it was when the PNG cannot fit); a FIFO or a device node is written through, a FIFO given up
//   to 30 s for a reader to open it;
// - a new file appears whole or not at all: written unnamed in its folder (O_TMPFILE, or a
//   hidden temporary file where the file system has none), then linked under its name, which
//   never replaces a file that appeared meanwhile;
// - a dangling symlink is followed, and its target created through it by the kernel.
// Throws Failure "cannot write PATH: cause", leaving no temporary file behind.
void writePng(const std::string& path, const sim::ScreenFrame& frame);

}  // namespace iossim
