#include "command_table.h"

#include "app_commands.h"
#include "commands.h"

namespace iossim {

namespace {

// The commands of simctl refused here, by name.
constexpr char kKeychain[] = "keychain";
constexpr char kPush[] = "push";
constexpr char kOpenurl[] = "openurl";
constexpr char kDiagnose[] = "diagnose";
constexpr char kPair[] = "pair";
constexpr char kStatusBar[] = "status_bar";
constexpr char kIcloudSync[] = "icloud_sync";
constexpr char kInstallAppData[] = "install_app_data";
constexpr char kLogverbose[] = "logverbose";
constexpr char kMonitor[] = "monitor";
constexpr char kPairActivate[] = "pair_activate";
constexpr char kPbsync[] = "pbsync";
constexpr char kRuntime[] = "runtime";
constexpr char kUnpair[] = "unpair";
constexpr char kUpgrade[] = "upgrade";

// clang-format off
constexpr CommandEntry kCommands[] = {
    {{"clone", "clone DEVICE NAME", "make a new device with a copy of a device's data",
      "The new device is Shutdown, of the same type and settings; prints its UDID. The device\n"
      "cloned must be Shutdown.\n"},
     commands::clone},
    {{"create", "create NAME TYPE [RUNTIME]", "make a new device; prints its UDID",
      "TYPE is a device type's name or identifier (`iossim list devicetypes`), or a device-type\n"
      "JSON file (a path holding a '/' or ending .json). RUNTIME, if given, is the one runtime.\n"},
     commands::create},
    {{"delete", "delete DEVICE... | unavailable | all", "delete devices and their data",
      "`unavailable` deletes the devices whose record is damaged. Booted devices are refused.\n"},
     commands::remove},
    {{"erase", "erase DEVICE... | all", "empty a device's data and reset its settings",
      "The device keeps its name, type and UDID. Booted devices are refused.\n"},
     commands::erase},
    {{"list", "list [devices|devicetypes|runtimes|pairs] [SEARCH|available] [-j|--json]",
      "list the devices, device types and runtimes",
      "SEARCH keeps what holds it in its name, identifier, UDID or state (any case);\n"
      "`available` keeps the devices that can be used. -j: the same as JSON.\n"},
     commands::list},
    {{"rename", "rename DEVICE NAME", "rename a device", ""},
     commands::rename},
    {{"boot",
      "boot [--device NAME | --device-file FILE] [--appearance dark|light] [--orientation "
      "portrait|landscape-left|landscape-right] [--container DIR] [--stdout FILE] [--stderr "
      "FILE] [--window [--zoom FACTOR]] [APP]",
      "start a device and launch an app on it",
      "Returns once the app has presented its first frame; fails with the app's exit status if\n"
      "it ends before that, or after 30 s without a frame.\n"},
     commands::boot},
    {{"run",
      "run [boot options] [APP] --screenshot FILE.png",
      "boot, save a screenshot, shut down",
      "Shuts the device down also when the screenshot fails. Boot options as for `iossim boot`.\n"
      "With --window it prints the screenshot's path, then stays, showing the device's console,\n"
      "until the window is closed (or iossim is interrupted), and shuts the device down.\n"},
     commands::run},
    {{"ui", "ui [DEVICE] appearance [dark|light]",
      "print or switch the system appearance",
      "Without a mode prints the appearance in force; with one switches to it (the app sees a\n"
      "trait change).\n"},
     commands::ui},
    {{"rotate", "rotate [DEVICE] portrait|landscape-left|landscape-right",
      "rotate the device",
      "Starts a 0.3 s size transition and returns; the app's screen changes when it completes.\n"},
     commands::rotate},
    {{"home", "home [DEVICE]", "press the home button: resign active, then background", ""},
     commands::home},
    {{"launch", "launch [DEVICE]",
      "bring the app to the foreground, or start it again if it is not running",
      "A restarted app gets the booted device's current appearance and orientation; the\n"
      "command returns after its first frame.\n"},
     commands::launch},
    {{"resign", "resign [DEVICE]", "make the app resign active, staying in the foreground",
      ""},
     commands::resign},
    {{"activate", "activate [DEVICE]", "make an inactive app active again", ""},
     commands::activate},
    {{"terminate", "terminate [DEVICE]",
      "end the app: will-terminate, then the system ends the process",
      "The device stays booted; `iossim launch` starts the app again.\n"},
     commands::terminate},
    {{"touch", "touch [DEVICE] X Y [--hold MS]", "tap at X,Y (points)",
      "The finger stays down MS milliseconds (default 50).\n"},
     commands::touch},
    {{"drag", "drag [DEVICE] X1 Y1 X2 Y2", "drag one finger from X1,Y1 to X2,Y2 (points)", ""},
     commands::drag},
    {{"multitouch", "multitouch [DEVICE] N", "put N fingers down and lift them at once",
      "The device tracks at most 11 fingers; further ones are not delivered.\n"},
     commands::multitouch},
    {{"io", "io [DEVICE] screenshot [--system-bars] FILE.png",
      "save the last presented frame as a PNG",
      "The whole surface in native pixels, as presented (landscape is wider than tall): the\n"
      "app's frame alone. --system-bars adds what the device draws over it, as Apple's\n"
      "simulator's screenshots have it: the status bar in the top inset (none on an iPhone in\n"
      "landscape) and the home indicator where the device has one; no frame, no corners.\n"
      "FILE.png is written as cp would: `-` is standard output, a symlink is followed, a FIFO\n"
      "or device is written through, a regular file is replaced only once the PNG is complete.\n"},
     commands::io},
    {{"status", "status [DEVICE]", "print the device's state as one JSON object",
      "Fields: device, pid, state (active, inactive, background, not running), appearance,\n"
      "orientation, frames, first_frame_ms, cpu_ms, screen_updates and more.\n"},
     commands::status},
    // Apps and the small state a device keeps for them (app_commands.h): DEVICE booted.
    {{"install", "install DEVICE PATH.app", "install an app bundle on the device",
      "Reads the bundle's Info.plist (XML or binary) for its CFBundleIdentifier and\n"
      "CFBundleExecutable, and copies the bundle into the device's data, in place of an app of\n"
      "the same identifier. The app's data container (Documents/, Library/, tmp/) is made if\n"
      "it is missing and kept if not, as an update keeps an app's data. The bundle may hold\n"
      "folders and regular files only.\n"},
     apps::install},
    {{"uninstall", "uninstall DEVICE BUNDLE", "remove an app and its data container", ""},
     apps::uninstall},
    {{"listapps", "listapps DEVICE", "print the installed apps as one JSON object",
      "Keyed by bundle identifier, each as `appinfo` prints it; com.apple.springboard, the\n"
      "home screen, is the one system app.\n"},
     apps::listApps},
    {{"appinfo", "appinfo DEVICE BUNDLE", "print what the device knows of an installed app",
      "One JSON object: ApplicationType, CFBundleIdentifier, CFBundleName,\n"
      "CFBundleDisplayName, CFBundleExecutable, CFBundleVersion, CFBundleShortVersionString,\n"
      "Bundle, BundleContainer, DataContainer (file URLs), Path, GroupContainers.\n"},
     apps::appInfo},
    {{"get_app_container", "get_app_container DEVICE BUNDLE [app|data|groups]",
      "print the path of an installed app's bundle or data container",
      "app (the default): the installed .app folder; data: its data container, with\n"
      "Documents/ inside; groups: a line per app group container (apps here have none).\n"},
     apps::getAppContainer},
    {{"pbcopy", "pbcopy DEVICE", "copy standard input to the device's pasteboard",
      "At most 16 MiB, kept as given, byte for byte.\n"},
     apps::pbcopy},
    {{"pbpaste", "pbpaste DEVICE", "print the device's pasteboard", ""}, apps::pbpaste},
    {{"location", "location DEVICE set LATITUDE,LONGITUDE | location DEVICE clear",
      "set or clear the device's simulated location", "Degrees, as 37.3349,-122.0090.\n"},
     apps::location},
    {{"privacy", "privacy DEVICE grant|revoke|reset SERVICE [BUNDLE]",
      "grant, revoke or reset an app's access to a service",
      "SERVICE: all, calendar, contacts-limited, contacts, location, location-always,\n"
      "photos-add, photos, media-library, microphone, motion, reminders, siri. BUNDLE is\n"
      "needed for grant and revoke; reset without one resets every app.\n"},
     apps::privacy},
    {{"addmedia", "addmedia DEVICE FILE...", "add photos or videos to the device's library",
      "Each FILE is copied into the device's Media/DCIM/100APPLE; one of a name already there\n"
      "is kept as NAME-1.EXT, and so on.\n"},
     apps::addMedia},
    // simctl's commands this device cannot honour.
    {{"keychain", "keychain ...", "not supported on this simulated device", ""},
     apps::unsupported<kKeychain>},
    {{"push", "push ...", "not supported on this simulated device", ""},
     apps::unsupported<kPush>},
    {{"openurl", "openurl ...", "not supported on this simulated device", ""},
     apps::unsupported<kOpenurl>},
    {{"diagnose", "diagnose ...", "not supported on this simulated device", ""},
     apps::unsupported<kDiagnose>},
    {{"pair", "pair ...", "not supported on this simulated device", ""},
     apps::unsupported<kPair>},
    {{"status_bar", "status_bar ...", "not supported on this simulated device", ""},
     apps::unsupported<kStatusBar>},
    {{"icloud_sync", "icloud_sync ...", "not supported on this simulated device", ""},
     apps::unsupported<kIcloudSync>},
    {{"install_app_data", "install_app_data ...", "not supported on this simulated device", ""},
     apps::unsupported<kInstallAppData>},
    {{"logverbose", "logverbose ...", "not supported on this simulated device", ""},
     apps::unsupported<kLogverbose>},
    {{"monitor", "monitor ...", "not supported on this simulated device", ""},
     apps::unsupported<kMonitor>},
    {{"pair_activate", "pair_activate ...", "not supported on this simulated device", ""},
     apps::unsupported<kPairActivate>},
    {{"pbsync", "pbsync ...", "not supported on this simulated device", ""},
     apps::unsupported<kPbsync>},
    {{"runtime", "runtime ...", "not supported on this simulated device", ""},
     apps::unsupported<kRuntime>},
    {{"unpair", "unpair ...", "not supported on this simulated device", ""},
     apps::unsupported<kUnpair>},
    {{"upgrade", "upgrade ...", "not supported on this simulated device", ""},
     apps::unsupported<kUpgrade>},
    {{"shutdown", "shutdown [DEVICE]", "end the device and the app",
      "SIGTERM, then SIGKILL after 2 s; returns once the app's processes are gone.\n"},
     commands::shutdown},
};
// clang-format on

}  // namespace

std::span<const CommandEntry> commandTable() { return kCommands; }

const CommandEntry* findCommand(std::string_view name) {
  for (const CommandEntry& c : kCommands)
    if (c.help().name == name) return &c;
  return nullptr;
}

}  // namespace iossim
