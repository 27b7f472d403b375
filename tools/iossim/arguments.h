// Reading iossim's command lines: boot options, the optional DEVICE word, numbers. Everything
// wrong here is a UsageError (exit 2) naming the argument.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "boot_record.h"

namespace iossim {

struct BootOptions {
  std::optional<std::string> deviceName;
  std::optional<std::string> deviceFile;
  std::string appearance = "light";
  std::string orientation = "portrait";
  std::optional<std::string> container;
  std::optional<std::string> stdoutPath;
  std::optional<std::string> stderrPath;
  std::optional<std::string> app;
  bool window = false;                    // shown in a window on $DISPLAY
  std::optional<double> zoom;             // with `window` only
  std::optional<std::string> screenshot;  // `run` only
};

BootOptions parseBootOptions(const std::string& command, const std::vector<std::string>& args);

bool isAppearance(const std::string& word);
bool isOrientation(const std::string& word);

// Removes a leading DEVICE word from `args`: `booted`, the booted device's name, or (when
// `args` has more than `maxOthers` words) any device type's name. A word that `isValue` takes
// as the command's first value stays one while the words fit without a DEVICE (`rotate
// portrait` rotates, even on a device named "portrait"). Throws Failure when that names no
// booted device. `record` is the boot record, if any.
void takeDeviceArgument(std::vector<std::string>& args, size_t maxOthers,
                        const std::optional<BootRecord>& record,
                        const std::function<bool(const std::string&)>& isValue = {});

// Whether `word` reads as a number parseNumber takes.
bool isNumber(const std::string& word);

// Removes `--NAME VALUE` / `--NAME=VALUE` from `args`, returning the value.
std::optional<std::string> takeOption(const std::string& command, std::vector<std::string>& args,
                                      const std::string& name);

// A finite number, for coordinates in points.
double parseNumber(const std::string& command, const std::string& what, const std::string& text);
// An integer in [min, max].
long parseInteger(const std::string& command, const std::string& what, const std::string& text,
                  long min, long max);

}  // namespace iossim
