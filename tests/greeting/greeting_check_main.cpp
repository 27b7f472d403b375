// greeting_check: whether a screenshot is the greeting screen, by the same check as the
// end-to-end tests. Exit status 0 when it is, 1 when it is not (what is wrong on stdout), 2 when
// the command line or the file is bad.
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "greeting_check.h"

namespace {

constexpr const char* kUsage =
    "usage: greeting_check PNG --device NAME [--orientation portrait|landscape-left|"
    "landscape-right]\n"
    "                      --appearance dark|light [--ignore-system-bars]\n"
    "\n"
    "Checks PNG, a screenshot in native pixels, as the end-to-end tests check the greeting\n"
    "screen of the device NAME held that way in that appearance: its size; every pixel outside\n"
    "the text's box exactly the background; every pixel inside a blend of background and text;\n"
    "ink down to the baseline and none below. --ignore-system-bars leaves out the rows of the\n"
    "top and bottom safe-area insets, where a real simulator draws its status bar and home\n"
    "indicator. Exit status: 0 it passes, 1 it does not (what is wrong on stdout), 2 bad usage\n"
    "or an unreadable file.\n";

struct Options {
  std::string png;
  std::string device;
  std::string orientation = "portrait";
  std::string appearance;
  bool ignoreSystemBars = false;
};

int usageError(const std::string& message) {
  std::cerr << "greeting_check: " << message << "\n" << kUsage;
  return 2;
}

std::string deviceNames() {
  std::string names;
  for (const greeting_test::DeviceGeometry& d : greeting_test::deviceGeometries()) {
    names += std::string("\n  ") + d.name;
  }
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // The value after an option, into `field`; false when there is none.
    auto take = [&](std::string& field) {
      if (i + 1 >= args.size()) return false;
      field = args[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--device" || arg == "--orientation" || arg == "--appearance") {
      std::string& field = arg == "--device"        ? options.device
                           : arg == "--orientation" ? options.orientation
                                                    : options.appearance;
      if (!take(field)) return usageError(std::string(arg) + " needs a value");
    } else if (arg == "--ignore-system-bars") {
      options.ignoreSystemBars = true;
    } else if (arg.starts_with("-")) {
      return usageError("unknown option " + std::string(arg));
    } else if (options.png.empty()) {
      options.png = arg;
    } else {
      return usageError("one PNG only");
    }
  }
  if (options.png.empty()) return usageError("no PNG given");
  if (options.device.empty()) return usageError("--device is needed");
  const greeting_test::DeviceGeometry* device = greeting_test::findDeviceGeometry(options.device);
  if (device == nullptr) {
    return usageError("unknown device \"" + options.device + "\"; known are:" + deviceNames());
  }
  if (options.orientation != "portrait" && options.orientation != "landscape-left" &&
      options.orientation != "landscape-right") {
    return usageError("--orientation is portrait, landscape-left or landscape-right");
  }
  if (options.appearance != "dark" && options.appearance != "light") {
    return usageError("--appearance dark or --appearance light is needed");
  }

  test_support::Image shot;
  try {
    shot = test_support::readPng(options.png);
  } catch (const std::exception& e) {
    std::cerr << "greeting_check: " << e.what() << "\n";
    return 2;
  }
  const std::string what = options.device + ", " + options.orientation + ", " + options.appearance +
                           (options.ignoreSystemBars ? ", system bars left out" : "");
  const std::string problems = greeting_test::checkScreenshot(
      shot, *device, options.orientation != "portrait",
      options.appearance == "dark" ? greeting_test::kDark : greeting_test::kLight,
      options.ignoreSystemBars);
  if (problems.empty()) {
    std::cout << options.png << ": the greeting screen (" << what << ")\n";
    return 0;
  }
  std::cout << options.png << ": not the greeting screen (" << what << "):\n" << problems;
  return 1;
}
