// What `boot` leaves in the state folder (device.json) so later commands know the booted device:
// its type, the options it was booted with, the app and the process running it.
#pragma once

#include <optional>
#include <string>

#include "sim/device_type.h"
#include "state_folder.h"

namespace iossim {

struct BootRecord {
  sim::DeviceType device;
  std::string appearance;      // the appearance in force, kept current by `ui appearance`
  std::string orientation;     // likewise, by `rotate`
  bool window = false;         // shown in a window; a restarted app is too
  std::optional<double> zoom;  // as given at boot; empty: fit the screen
  std::string app;             // absolute path of the app binary
  std::string container;
  std::string stdoutPath;
  std::string stderrPath;
  int pid = 0;
  // The process's start time in clock ticks since boot (/proc/PID/stat field 22): with the pid
  // it names the process, so a recycled pid is never mistaken for the app.
  unsigned long long startTicks = 0;
};

// Nothing when no record exists; throws Failure when one exists but cannot be read.
std::optional<BootRecord> readBootRecord(const std::string& path);
// Replaces the folder's record atomically (write + rename), so a reader never sees half of one,
// and notes it as made by iossim.
void writeBootRecord(const StateFolder& folder, const BootRecord& record);

}  // namespace iossim
