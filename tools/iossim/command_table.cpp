#include "command_table.h"

#include "app_commands.h"
#include "commands.h"
#include "errors.h"

namespace iossim {

namespace {

// clang-format off
constexpr CommandEntry kCommands[] = {
    {{"addmedia", "addmedia DEVICE FILE...", "add photos or videos to the device's library",
      "Each FILE is copied into the device's Media/DCIM/100APPLE; one of a name already there\n"
      "is kept as NAME-1.EXT, and so on.\n"},
     apps::addMedia},
    {{"appinfo", "appinfo DEVICE BUNDLE", "print what the device knows of an installed app",
      "One JSON object: ApplicationType, CFBundleIdentifier, CFBundleName,\n"
      "CFBundleDisplayName, CFBundleExecutable, CFBundleVersion, CFBundleShortVersionString,\n"
      "Bundle, BundleContainer, DataContainer (file URLs), Path, GroupContainers.\n"},
     apps::appInfo},
    {{"boot",
      "boot DEVICE [--appearance dark|light] [--orientation portrait|landscape-left|"
      "landscape-right] [--window [--zoom FACTOR]]",
      "boot a device to its home screen",
      "No app runs yet: `iossim launch` starts one. The options are kept in the device's record\n"
      "and given to every app launched there (without them the record's stay); --arch=X is\n"
      "taken and ignored. Fails with \"Unable to boot device in current state: Booted\" on a\n"
      "booted device.\n"},
     commands::boot,
     {"--appearance= --orientation= --window --zoom= --arch="}},
    {{"bootstatus", "bootstatus DEVICE [-b]", "wait until a device has booted",
      "Prints \"Monitoring boot status for NAME (UDID).\", then returns once the device is booted\n"
      "(at most 120 s); -b boots it first.\n"},
     commands::bootstatus,
     {"-b -d"}},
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
    CommandEntry::refusal("diagnose"),
    {{"erase", "erase DEVICE... | all", "empty a device's data and reset its settings",
      "The device keeps its name, type and UDID. Booted devices are refused.\n"},
     commands::erase},
    {{"get_app_container", "get_app_container DEVICE BUNDLE [app|data|groups]",
      "print the path of an installed app's bundle or data container",
      "app (the default): the installed .app folder; data: its data container, with\n"
      "Documents/ inside; groups: a line per app group container (apps here have none).\n"},
     apps::getAppContainer},
    {{"getenv", "getenv DEVICE NAME",
      "print a variable of the environment apps get on a booted device",
      "A name that is not set prints nothing on stdout and a line on stderr (exit 0). Apps see\n"
      "SIMULATOR_UDID, SIMULATOR_DEVICE_NAME, SIMULATOR_MODEL_IDENTIFIER,\n"
      "SIMULATOR_RUNTIME_VERSION, SIMULATOR_RUNTIME_BUILD_VERSION, HOME (the device's data\n"
      "folder), TMPDIR, the device's IOSSIM_* settings, and what iossim hands over.\n"},
     commands::getenv},
    CommandEntry::refusal("icloud_sync"),
    {{"install", "install DEVICE PATH.app", "install an app bundle on the device",
      "Reads the bundle's Info.plist (XML or binary) for its CFBundleIdentifier and\n"
      "CFBundleExecutable, and copies the bundle into the device's data, in place of an app of\n"
      "the same identifier. The app's data container (Documents/, Library/, tmp/) is made if\n"
      "it is missing and kept if not, as an update keeps an app's data. The bundle may hold\n"
      "folders and regular files only.\n"},
     apps::install},
    CommandEntry::refusal("install_app_data"),
    {{"io", "io [DEVICE] screenshot [--system-bars] [--type=png] FILE.png",
      "save what the screen shows as a PNG",
      "The whole surface in native pixels, as presented (landscape is wider than tall): the\n"
      "app's last frame alone, or at the home screen the black screen. --system-bars adds what\n"
      "the device draws over an app, as Apple's simulator's screenshots have it: the status bar\n"
      "in the top inset (none on an iPhone in landscape) and the home indicator where the\n"
      "device has one; no frame, no corners.\n"
      "FILE.png is written as cp would: `-` is standard output, a symlink is opened through, a\n"
      "FIFO or device is written through, an existing file is written over in place (its\n"
      "owner and links kept) once the PNG is complete, a new one appears whole.\n"
      "io recordVideo is not supported here.\n"},
     commands::io,
     {"--system-bars --type= --mask= --display="}},
    CommandEntry::refusal("keychain"),
    {{"launch",
      "launch [--console|--console-pty] [--stdout=FILE] [--stderr=FILE] "
      "[--terminate-running-process] DEVICE BUNDLE [ARGS...]",
      "launch an installed app on a booted device",
      "Prints \"BUNDLE: PID\" once the app has presented its first frame (within 30 s), with the\n"
      "device's appearance, orientation and window. An app that runs already is brought back\n"
      "from the background instead (--terminate-running-process: started afresh); another app\n"
      "that runs is ended first, as a device runs one app at a time here.\n"
      "The app's stdout and stderr go to FILE (truncated), or are appended to logs/BUNDLE.stdout.log\n"
      "and logs/BUNDLE.stderr.log in the device's folder. --console (and --console-pty, the\n"
      "same here) makes them iossim's: iossim stays until the app ends, passing on the signals\n"
      "it gets, and exits with the app's status.\n"},
     commands::launch, commands::kLaunchOptions},
    {{"list", "list [devices|devicetypes|runtimes|pairs] [SEARCH|available] [-j|--json]",
      "list the devices, device types and runtimes",
      "SEARCH keeps what holds it in its name, identifier, UDID or state (any case);\n"
      "`available` keeps the devices that can be used. -j: the same as JSON.\n"},
     commands::list,
     {"-j --json -v"}},
    {{"listapps", "listapps DEVICE", "print the installed apps as one JSON object",
      "Keyed by bundle identifier, each as `appinfo` prints it; com.apple.springboard, the\n"
      "home screen, is the one system app.\n"},
     apps::listApps},
    {{"location", "location DEVICE set LATITUDE,LONGITUDE | location DEVICE clear",
      "set or clear the device's simulated location", "Degrees, as 37.3349,-122.0090.\n"},
     apps::location},
    CommandEntry::refusal("logverbose"),
    CommandEntry::refusal("monitor"),
    CommandEntry::refusal("openurl"),
    CommandEntry::refusal("pair"),
    CommandEntry::refusal("pair_activate"),
    {{"pbcopy", "pbcopy DEVICE", "copy standard input to the device's pasteboard",
      "At most 16 MiB, kept as given, byte for byte.\n"},
     apps::pbcopy},
    {{"pbpaste", "pbpaste DEVICE", "print the device's pasteboard", ""}, apps::pbpaste},
    CommandEntry::refusal("pbsync"),
    {{"privacy", "privacy DEVICE grant|revoke|reset SERVICE [BUNDLE]",
      "grant, revoke or reset an app's access to a service",
      "SERVICE: all, calendar, contacts-limited, contacts, location, location-always,\n"
      "photos-add, photos, media-library, microphone, motion, reminders, siri. BUNDLE is\n"
      "needed for grant and revoke; reset without one resets every app.\n"},
     apps::privacy},
    CommandEntry::refusal("push"),
    {{"rename", "rename DEVICE NAME", "rename a device", ""},
     commands::rename},
    CommandEntry::refusal("runtime"),
    {{"shutdown", "shutdown DEVICE|all", "end a device's app and shut the device down",
      "The app is told it will terminate (SIGTERM), and killed after 2 s. Fails with \"Unable to\n"
      "shutdown device in current state: Shutdown\" on a device that is not booted; `all` shuts\n"
      "down every booted device.\n"},
     commands::shutdown},
    {{"spawn", "spawn DEVICE PATH [ARGS...]",
      "run a program with the environment of the device's apps",
      "PATH is found on PATH when it has no '/'. Its stdin, stdout and stderr are iossim's, the\n"
      "signals iossim gets are passed on, and its exit status is iossim's.\n"},
     commands::spawn, commands::kSpawnOptions},
    CommandEntry::refusal("status_bar"),
    {{"terminate", "terminate DEVICE BUNDLE", "end a running app",
      "willTerminate, then the system ends the process (SIGTERM, SIGKILL after 2 s); the\n"
      "device stays booted, at its home screen.\n"},
     commands::terminate},
    {{"ui",
      "ui [DEVICE] appearance [dark|light] [--no-wait] | "
      "content_size [SIZE|increment|decrement] | increase_contrast [enabled|disabled]",
      "print or change the system's appearance and accessibility settings",
      "Without a value prints the setting in force; with one changes it. The appearance is kept\n"
      "in the device's record for every app launched later, and is a trait change for the\n"
      "running app, and the command returns once the app has presented a frame in it (at most\n"
      "5 s; --no-wait returns as the switch is made); content_size and increase_contrast are\n"
      "kept in the record.\n"},
     commands::ui,
     {"--no-wait"}},
    {{"uninstall", "uninstall DEVICE BUNDLE", "remove an app and its data container", ""},
     apps::uninstall},
    CommandEntry::refusal("unpair"),
    CommandEntry::refusal("upgrade"),
    // iossim's own commands.
    {{"run",
      "run [--device TYPE] [boot options] [--stdout FILE] [--stderr FILE] [APP.app] "
      "[--screenshot FILE.png]",
      "boot, install, launch, save a screenshot, shut down",
      "Uses the first Shutdown device of TYPE (a device type's name or identifier, or a device\n"
      "type's JSON file; default iPhone 14), made if there is none; APP.app defaults to the\n"
      "project's hello.app; FILE.png defaults to the build's screen.png, whose path it prints.\n"
      "Shuts the device down also when a step fails. With --window it\n"
      "prints the screenshot's path, then stays, showing the app's console, until the window\n"
      "is closed (or iossim is interrupted), and shuts the device down.\n"},
     commands::run,
     {"--device= --appearance= --orientation= --window --zoom= --arch= --stdout= "
      "--stderr= --screenshot="}},
    {{"status", "status [DEVICE]", "print the device's state as one JSON object",
      "Fields: device (its type), pid, state (active, inactive, background, not running),\n"
      "appearance, orientation, frames, first_frame_ms, cpu_ms, screen_updates and more; at the\n"
      "home screen the first five, state \"not running\" and no pid.\n"},
     commands::status},
    {{"rotate", "rotate [DEVICE] [--no-wait] portrait|landscape-left|landscape-right",
      "rotate the device",
      "Kept in the device's record; a running app gets a 0.3 s size transition, and the command\n"
      "returns once it is over and the app has drawn a frame of the new shape (a screenshot\n"
      "then has it), at most 5 s; --no-wait returns as the transition starts.\n"},
     commands::rotate,
     {"--no-wait"}},
    {{"home", "home [DEVICE]",
      "press the home button: the app resigns active, then goes to the background",
      "`iossim launch DEVICE BUNDLE` brings it back.\n"},
     commands::home},
    {{"resign", "resign [DEVICE]", "make the app resign active, staying in the foreground",
      ""},
     commands::resign},
    {{"activate", "activate [DEVICE]", "make an inactive app active again", ""},
     commands::activate},
    {{"touch", "touch [DEVICE] X Y [--hold MS]", "tap at X,Y (points)",
      "The finger stays down MS milliseconds (default 50).\n"},
     commands::touch,
     {"--hold="}},
    {{"drag", "drag [DEVICE] X1 Y1 X2 Y2", "drag one finger from X1,Y1 to X2,Y2 (points)", ""},
     commands::drag},
    {{"multitouch", "multitouch [DEVICE] N", "put N fingers down and lift them at once",
      "The device tracks at most 11 fingers; further ones are not delivered.\n"},
     commands::multitouch},
};
// clang-format on

}  // namespace

int CommandEntry::run(const std::vector<std::string>& args) const {
  if (refused())
    throw Failure(std::string(help_.name) + " is not supported on this simulated device");
  return run_(args);
}

std::span<const CommandEntry> commandTable() { return kCommands; }

const CommandEntry* findCommand(std::string_view name) {
  for (const CommandEntry& c : kCommands)
    if (c.help().name == name) return &c;
  return nullptr;
}

}  // namespace iossim
