// The commands of the apps on a device and of the small state a device keeps for them, after
// simctl's: install, uninstall, listapps, appinfo, get_app_container; pbcopy, pbpaste,
// location, privacy, addmedia; the `ui` settings content_size and increase_contrast.
//
// Every one of them takes its DEVICE first and needs it Booted, as simctl does ("Unable to
// lookup in current state: Shutdown"). install and uninstall end the app first when it runs,
// as iOS ends an app it updates or deletes.
//
// Where things are, inside the device's data/ (device_set.h), besides the installed apps
// (installed_apps.h):
//   Media/DCIM/100APPLE/                                    addmedia's files
//   Library/Pasteboard/contents                             the pasteboard (pbcopy), as given
// and in the record's `settings`: "location" {latitude, longitude}, "privacy" {bundle id:
// {service: "granted" | "revoked"}}, "content_size", "increase_contrast".
#pragma once

#include <string>
#include <vector>

#include "device_set.h"

namespace iossim::apps {

int install(const std::vector<std::string>& args);
int uninstall(const std::vector<std::string>& args);
int listApps(const std::vector<std::string>& args);
int appInfo(const std::vector<std::string>& args);
int getAppContainer(const std::vector<std::string>& args);
int pbcopy(const std::vector<std::string>& args);
int pbpaste(const std::vector<std::string>& args);
int location(const std::vector<std::string>& args);
int privacy(const std::vector<std::string>& args);
int addMedia(const std::vector<std::string>& args);

// For `ui DEVICE SETTING [VALUE]`: whether SETTING is one of these (content_size,
// increase_contrast), and the setting done on `device` with the words after SETTING: prints
// the value in force without one, else sets it. Returns the exit status; throws UsageError
// ("ui") for a value it does not know.
bool isUiSetting(const std::string& setting);
int uiSetting(const DeviceEntry& device, const std::string& setting,
              const std::vector<std::string>& values);

}  // namespace iossim::apps
