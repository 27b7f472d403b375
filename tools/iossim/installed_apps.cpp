#include "installed_apps.h"

#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app_bundle.h"
#include "errors.h"

namespace iossim {

namespace {

// The one `*.app` folder of an installed app's bundle container.
std::optional<Folder> appFolderIn(const Folder& container) {
  std::vector<std::string> names;
  for (const FolderEntry& e : container.entries())
    if (e.kind == EntryKind::Folder && e.name.size() > 4 &&
        e.name.compare(e.name.size() - 4, 4, ".app") == 0)
      names.push_back(e.name);
  if (names.empty()) return std::nullopt;
  std::sort(names.begin(), names.end());
  return container.openFolder(names.front());
}

std::string dataContainerPath(const DeviceEntry& device, const std::string& bundleId) {
  return device.dataPath() + "/" + DeviceSetNames::kContainers + "/" + bundleId;
}

// Takes `name` away from `folder` at once (renamed to .gone-*), then removes it.
void removeAtOnce(const Folder& folder, const std::string& name) {
  const std::string gone = DeviceSetNames::kGonePrefix + randomHex(8);
  if (folder.rename(name, gone, false)) folder.removeTree(gone);
}

}  // namespace

std::optional<Folder> bundlesFolder(const DeviceEntry& device) {
  return folderWithin(device.dataFolder(), DeviceSetNames::kBundles, false);
}

std::optional<InstalledApp> findInstalledApp(const DeviceEntry& device,
                                             const std::string& bundleId) {
  if (!isBundleId(bundleId)) return std::nullopt;
  std::optional<Folder> bundles = bundlesFolder(device);
  if (!bundles) return std::nullopt;
  std::optional<Folder> container = bundles->findFolder(bundleId);
  if (!container) return std::nullopt;
  std::optional<Folder> app = appFolderIn(*container);
  if (!app) return std::nullopt;
  return InstalledApp{std::move(*app), dataContainerPath(device, bundleId)};
}

void placeApp(const DeviceEntry& device, const Folder& source, const std::string& appName,
              const std::string& bundleId) {
  const Folder data = device.dataFolder();
  const Folder bundles = *folderWithin(data, DeviceSetNames::kBundles, true);
  sweepUnfinished(bundles);

  // The new bundle container is made whole under a passing name, checked as the copy it is
  // (what runs is the copy, not the source, which may have changed meanwhile), then swapped
  // with the old install in one rename: an app of this id is always the old one or the new.
  const std::string fresh = DeviceSetNames::kNewPrefix + randomHex(8);
  try {
    const Folder container = bundles.openFolder(fresh, true);
    container.copyTreeFrom(source, appName);
    const AppBundle copied = readAppBundle(container.openFolder(appName));
    if (copied.bundleId != bundleId)
      throw Failure(source.pathOf("Info.plist") + " changed while it was installed");
    if (renameat2(bundles.fd(), fresh.c_str(), bundles.fd(), bundleId.c_str(), RENAME_NOREPLACE) !=
        0) {
      if (errno != EEXIST || renameat2(bundles.fd(), fresh.c_str(), bundles.fd(), bundleId.c_str(),
                                       RENAME_EXCHANGE) != 0)
        throw Failure("cannot install " + bundles.pathOf(bundleId) + ": " + std::strerror(errno));
    }
  } catch (...) {
    bundles.removeTree(fresh);
    throw;
  }
  bundles.removeTree(fresh);  // the old install, if there was one

  // The data container stays as it is when there is one, as an update keeps an app's data.
  const Folder container =
      folderWithin(data, DeviceSetNames::kContainers, true)->openFolder(bundleId, true);
  for (const char* folder : {"Documents", "Library", "tmp"}) container.openFolder(folder, true);
}

void removeApp(const DeviceEntry& device, const std::string& bundleId) {
  const Folder data = device.dataFolder();
  if (std::optional<Folder> bundles = folderWithin(data, DeviceSetNames::kBundles, false))
    removeAtOnce(*bundles, bundleId);
  if (std::optional<Folder> containers = folderWithin(data, DeviceSetNames::kContainers, false))
    removeAtOnce(*containers, bundleId);
}

}  // namespace iossim
