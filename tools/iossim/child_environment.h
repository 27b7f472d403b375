// The environment an app process starts with. The device is a clean machine: the app sees only
// what the device itself needs plus what the user hands it on purpose as SIMCTL_CHILD_NAME=value
// or IOSSIM_CHILD_NAME=value (arriving as NAME=value), never the rest of the shell it was
// launched from.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace iossim {
// The device's own settings are iossim's to give, from its options and the device's state: a
// handed-over IOSSIM_* variable (IOSSIM_CHILD_IOSSIM_WINDOW=1, SIMCTL_CHILD_IOSSIM_APPEARANCE=dark)
// does not reach the app, and a line on stderr says so; it would otherwise hold wherever iossim
// sets nothing over it (a window for a headless device). IOSSIM_TRACE is no setting but the
// device's debugging switch, which iossim has no option for: it is handed over.

// `inherited` is an environ-style list ("NAME=value"); `device` the settings of this launch (the
// IOSSIM_* variables, SIMULATOR_*, HOME, ...). A handed-over variable overrides an inherited one
// of the same name (IOSSIM_CHILD_ over SIMCTL_CHILD_); the device's own settings override all.
std::vector<std::string> childEnvironment(
    const std::vector<std::string>& inherited,
    const std::vector<std::pair<std::string, std::string>>& device);

}  // namespace iossim
