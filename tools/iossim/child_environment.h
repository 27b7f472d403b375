// The environment an app process starts with. The device is a clean machine: the app sees only
// what the device itself needs plus what the user hands it on purpose as IOSSIM_CHILD_NAME=value
// or, as simctl spells it, SIMCTL_CHILD_NAME=value (arriving as NAME=value), never the rest of
// the shell it was booted from.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace iossim {

// `inherited` is an environ-style list ("NAME=value"); `device` the IOSSIM_* settings of this
// boot. A handed-over variable overrides an inherited one of the same name (IOSSIM_CHILD_ over
// SIMCTL_CHILD_ when both hand one over); the device's own settings override both.
//
// The device's settings are iossim's to give, from its options and the device's state: a
// handed-over IOSSIM_* variable (IOSSIM_CHILD_IOSSIM_WINDOW=1) does not reach the app, and a line
// on stderr says so and what to use instead; they would otherwise hold wherever iossim has no
// setting of its own to override them with (a window for a headless device). IOSSIM_TRACE is no
// setting but the device's debugging switch, which iossim has no option for: it is handed over.
std::vector<std::string> childEnvironment(
    const std::vector<std::string>& inherited,
    const std::vector<std::pair<std::string, std::string>>& device);

}  // namespace iossim
