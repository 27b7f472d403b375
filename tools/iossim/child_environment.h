// The environment an app process starts with. The device is a clean machine: the app sees only
// what the device itself needs plus what the user hands it on purpose as SIMCTL_CHILD_NAME=value
// or IOSSIM_CHILD_NAME=value (arriving as NAME=value), never the rest of the shell it was
// launched from.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace iossim {

// `inherited` is an environ-style list ("NAME=value"); `device` the settings of this launch (the
// IOSSIM_* variables, SIMULATOR_*, HOME, ...). A handed-over variable overrides an inherited one
// of the same name (IOSSIM_CHILD_ over SIMCTL_CHILD_); the device's own settings override all.
std::vector<std::string> childEnvironment(
    const std::vector<std::string>& inherited,
    const std::vector<std::pair<std::string, std::string>>& device);

}  // namespace iossim
