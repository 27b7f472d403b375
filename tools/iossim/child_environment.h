// The environment an app process starts with. The device is a clean machine: the app sees only
// what the device itself needs plus what the user hands it on purpose as IOSSIM_CHILD_NAME=value
// (arriving as NAME=value), never the rest of the shell it was booted from.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace iossim {

// `inherited` is an environ-style list ("NAME=value"); `device` the IOSSIM_* settings of this
// boot. An IOSSIM_CHILD_ variable overrides an inherited one of the same name; the device's own
// settings override both.
std::vector<std::string> childEnvironment(
    const std::vector<std::string>& inherited,
    const std::vector<std::pair<std::string, std::string>>& device);

}  // namespace iossim
