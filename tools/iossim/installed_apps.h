// The apps installed on a device: found, placed and removed, for the app commands (install,
// uninstall, listapps, appinfo, get_app_container) and the device's lifecycle (launch). Inside the
// device's data/ (device_set.h):
//   Containers/Bundle/Application/<bundle id>/<Name>.app/   the installed copy of a bundle
//   Containers/Data/Application/<bundle id>/                its data container (Documents/,
//                                                           Library/, tmp/), kept by a reinstall
// placeApp and removeApp run under the device's lock.
#pragma once

#include <optional>
#include <string>

#include "device_set.h"

namespace iossim {

// The installed bundle `bundleId` on `device`: its .app folder and its data container's path.
struct InstalledApp {
  Folder bundle;
  std::string dataContainer;
};
// Nothing when it is not installed (or `bundleId` cannot be a bundle identifier).
std::optional<InstalledApp> findInstalledApp(const DeviceEntry& device,
                                             const std::string& bundleId);

// The folder of the installed bundles' containers, one per bundle id; nothing before the first
// install.
std::optional<Folder> bundlesFolder(const DeviceEntry& device);

// Installs a copy of the bundle `source` as `appName` (NAME.app) for `bundleId`, in place of the
// app of that id installed before, in one rename: an app of this id is always the old one or the
// new. Makes its data container where it is missing and keeps the one there, as an update keeps
// an app's data. Throws Failure when the copy is not the bundle `bundleId`.
void placeApp(const DeviceEntry& device, const Folder& source, const std::string& appName,
              const std::string& bundleId);

// Removes the app's bundle and data container; nothing to do when it is not installed.
void removeApp(const DeviceEntry& device, const std::string& bundleId);

}  // namespace iossim
