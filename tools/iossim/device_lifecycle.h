// Bringing the booted device's app process up and down: boot, restart after it ended, shutdown.
// These change what the state folder records, so each runs under its StateLock.
#pragma once

#include "arguments.h"
#include "boot_record.h"
#include "state_folder.h"

namespace iossim {

// What a command says when a boot (or a launch) holds the state folder, or has started the app
// but not yet heard from it.
inline constexpr const char* kBooting = "the device is booting; try again once it has booted";

// Starts the device with `options` and returns once the app presented its first frame. On
// failure the state folder is left as if nothing had been booted.
void bootDevice(const StateFolder& folder, const BootOptions& options);

// Starts the app again on a booted device whose app is not running, with its current
// appearance and orientation. On failure the device stays booted, the app not running.
void relaunchApp(const StateFolder& folder);

// Ends the app (if it still runs) and clears the state. Throws Failure if nothing is booted.
void shutdownDevice(const StateFolder& folder);

}  // namespace iossim
