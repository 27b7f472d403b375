// The names of what iossim keeps in a state folder, for iossim's StateFolder and for whoever
// looks into such a folder from outside (the tests): one spelling of each, here. Names only,
// relative to the folder; no code and no dependencies, so a reader needs no part of iossim.
#pragma once

namespace iossim {

struct StateFolderNames {
  // The device's control socket and the boot record.
  static constexpr const char* kSocket = "device.sock";
  static constexpr const char* kRecord = "device.json";
  // The app's container and console logs, unless the boot names others.
  static constexpr const char* kContainer = "container";
  static constexpr const char* kStdout = "stdout.log";
  static constexpr const char* kStderr = "stderr.log";
  // The StateLock's file, and the record of what iossim made here.
  static constexpr const char* kLock = "lock";
  static constexpr const char* kMadeRecord = "made-by-iossim.json";
};

}  // namespace iossim
