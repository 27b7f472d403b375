// A device's life and its app's: boot (to the home screen, no app running), launch of an
// installed app, terminate, shutdown; and how a command finds the app a device runs.
//
// A booted device runs zero or one app. What runs is known two ways, each of which the other
// cannot fake:
// - app.json records the app iossim started (bundle id, pid, start time, executable, console).
//   It is written before the app runs any code of its own: the process is made, recorded, and
//   only then let go on to exec, so that a kill -9 of iossim at any moment leaves either no app
//   or a recorded one. A process is the recorded app only while its pid (above 1), start time
//   and executable all still match; only such a process is ever signalled.
// - device.sock is the app's control socket. iossim binds it and sets it listening itself
//   (through the device folder's descriptor, /proc/self/fd/N/device.sock, so the set may lie at
//   any depth) and hands the listening descriptor to the app (IOSSIM_SOCKET_FD); the app never
//   binds or removes it. So the socket accepts connections exactly while a process holds it:
//   one that answers is the running app (its status gives its pid), one that refuses is stale
//   and is removed, under the device's lock, only then.
// A device whose socket refuses is at its home screen, and iossim answers for it from its
// record.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "arguments.h"
#include "device_set.h"
#include "sim/control_client.h"

namespace iossim {

// What app.json records of the app running on a device.
struct AppRecord {
  std::string bundleId;
  int pid = 0;
  // The process's start time in clock ticks since boot (/proc/PID/stat field 22).
  unsigned long long startTicks = 0;
  std::string executable;  // absolute path
  // Random, given to this launch's process alone (kLaunchIdVariable in its environment): what
  // proves a process is the one launched, not another started with the device's environment.
  std::string launchId;
  std::string stdoutPath;  // where its console goes; empty: iossim's own (launch --console)
  std::string stderrPath;
};

// The variable of an app's environment that holds its launch's AppRecord::launchId.
inline constexpr char kLaunchIdVariable[] = "IOSSIM_LAUNCH_ID";

// The recorded app when it is the process running now (pid above 1, the same start time,
// executable and launch id); nothing when none is recorded, the record is damaged or its process
// has gone.
std::optional<AppRecord> runningApp(const DeviceEntry& device);

// The address of the device's control socket for this process: a path through the device
// folder's descriptor, short whatever the set's path.
std::string socketAddress(const DeviceEntry& device);

// The reply of the app running on `device` to `request`; nothing when no app answers there (the
// device is at its home screen). A Failure with the app's message when it answers an error.
std::optional<sim::reply::Reply> askApp(
    const DeviceEntry& device, const sim::command::Command& request,
    std::chrono::milliseconds timeout = std::chrono::seconds(5));

// How long a told wait waits for the screen to show what it did: the 0.3 s transition and a
// frame or two, with room for a loaded machine.
inline constexpr std::chrono::seconds kShownWithin{5};

// Tells the running app `request`, one asked to reply once the screen shows what it did (in the
// background at once: the app draws nothing until it comes back); nothing to wait for when no
// app runs (the record's change is all there is). A Failure after kShownWithin names `what` it
// waited for; one with the app's message when it answers an error.
void tellUntilShown(const DeviceEntry& device, const sim::command::Command& request,
                    const std::string& what);

// Throws Failure "Unable to lookup in current state: Shutdown" unless the device is booted.
void requireBooted(const DeviceEntry& device);

// Boots the device to its home screen: no app runs. The options given are kept in the record
// and given to every app launched there. Throws Failure "Unable to boot device in current
// state: Booted" when it is booted.
void bootDevice(DeviceEntry& device, const BootOptions& options);

// Ends the running app, if any (SIGTERM, then SIGKILL after 2 s), and shuts the device down.
// Throws Failure "Unable to shutdown device in current state: Shutdown" when it is not booted.
void shutdownDevice(DeviceEntry& device);

struct LaunchOptions {
  // The app's stdout and stderr are iossim's, and iossim stays until the app ends (signals it
  // gets are passed on to the app).
  bool console = false;
  std::optional<std::string> stdoutPath, stderrPath;  // default: the device's logs/
  bool terminateRunning = false;                      // start afresh if it runs already
  std::vector<std::string> arguments;                 // for the app
  // With `console`: the descriptors the app writes to (default iossim's 1 and 2).
  int consoleOut = 1, consoleErr = 2;
};

// Launches the installed app `bundleId` on the booted device with the device's appearance,
// orientation and window, and returns its pid once it has presented its first frame (within
// 30 s). An app that runs already is brought back to the foreground instead (unless
// terminateRunning); another app that runs is ended first. On failure no app is left running.
int launchApp(DeviceEntry& device, const std::string& bundleId, const LaunchOptions& options);

// For launch --console: waits until the app with `pid` ends, passing on the signals iossim gets
// meanwhile, clears its record, and returns iossim's exit status (the app's).
int followAttachedApp(DeviceEntry& device, int pid);

// Ends the app `bundleId` running on the device (SIGTERM, then SIGKILL after 2 s). Throws
// Failure when it does not run there.
void terminateApp(DeviceEntry& device, const std::string& bundleId);

// The settings of the device's launch environment: the IOSSIM_* variables of its type,
// appearance, orientation and window, SIMULATOR_UDID, SIMULATOR_DEVICE_NAME,
// SIMULATOR_MODEL_IDENTIFIER, SIMULATOR_RUNTIME_VERSION, SIMULATOR_RUNTIME_BUILD_VERSION, HOME
// (its data/), TMPDIR (data/tmp/) and the GPU driver's shader cache. What getenv shows and spawn
// gives; an app gets these and its own container and socket.
std::vector<std::pair<std::string, std::string>> deviceEnvironment(const DeviceEntry& device);
// `settings` over what iossim's own environment hands on (childEnvironment).
std::vector<std::string> environmentWith(
    const std::vector<std::pair<std::string, std::string>>& settings);

}  // namespace iossim
