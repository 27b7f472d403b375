// The names of what iossim keeps in a device set, for iossim's DeviceSet and for whoever looks
// into a set from outside (the tests): one spelling of each, here. Names only, relative to a
// device's folder (SET/<UDID>/); no code and no dependencies, so a reader needs no part of
// iossim.
#pragma once

namespace iossim {

struct DeviceSetNames {
  // The device's record, the lock of its changes, its running app's control socket and the
  // record of that app.
  static constexpr const char* kRecord = "device.json";
  static constexpr const char* kLock = "lock";
  static constexpr const char* kSocket = "device.sock";
  static constexpr const char* kApp = "app.json";
  // Its data (simctl's dataPath), kept until erase, and its apps' console logs (logPath).
  static constexpr const char* kData = "data";
  static constexpr const char* kLogs = "logs";
  // Inside data/: installed bundles, by bundle id, and the apps' data containers.
  static constexpr const char* kBundles = "Containers/Bundle/Application";
  static constexpr const char* kContainers = "Containers/Data/Application";
  static constexpr const char* kMedia = "Media/DCIM/100APPLE";
  // Prefixes of the set's own passing entries: a device being made, one being removed.
  static constexpr const char* kNewPrefix = ".new-";
  static constexpr const char* kGonePrefix = ".gone-";
};

}  // namespace iossim
