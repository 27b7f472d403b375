// Reading iossim's command lines: boot options, the optional DEVICE word, numbers. Everything
// wrong here is a UsageError (exit 2) naming the argument.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "device_set.h"
#include "errors.h"
#include "sim/words.h"

namespace iossim {

// The options a command takes, checked before its handler runs, so that a word that is not one
// of them is a usage error naming it before anything is done. `spellings`: each option as typed,
// separated by spaces; one ending in '=' takes a value (`--NAME VALUE` or `--NAME=VALUE`).
// Words that are not options: `-` alone (standard input or output), a word starting with '-'
// and a digit (a number, a coordinate), and every word after `--`. With `leadingOnly` the
// options come before the command's first other word, and what follows is not iossim's (the
// arguments of an app or program it starts).
struct CommandOptions {
  std::string_view spellings;
  bool leadingOnly = false;
  bool unchecked = false;  // a command refused whatever it is given
};

// What `boot` (and `run`) may say of how the device comes up; kept in its record and given to
// every app launched there. What is not given keeps the record's.
struct BootOptions {
  std::optional<sim::Appearance> appearance;
  std::optional<sim::DeviceOrientation> orientation;
  bool window = false;         // apps shown in a window on $DISPLAY
  std::optional<double> zoom;  // with `window` only
};

// Takes the boot options (--appearance, --orientation, --window, --zoom, and --arch, which is
// ignored) out of `args`, leaving the other words in their order.
BootOptions takeBootOptions(const std::string& command, std::vector<std::string>& args);

bool isOrientation(const std::string& word);

// The value of E that `word` names; a UsageError of `command` otherwise: "WHAT is <E's words>,
// not "WORD"".
template <typename E>
E wordValue(const std::string& command, const std::string& what, const std::string& word) {
  if (auto value = sim::fromWord<E>(word)) return *value;
  throw UsageError(command, what + " is " + sim::wordList<E>() + ", not \"" + word + "\"");
}

// Removes a leading DEVICE word from `args` and returns it; "booted" when there is none. With
// more words than `maxOthers` the first one is the DEVICE; with fewer, it is one when it names a
// device (a UDID, `booted`, a device's name) unless `isValue` takes it as the command's first
// value (`rotate portrait` rotates, even with a device named "portrait"). A word starting with
// '-' is never a DEVICE. The command checks its words before DeviceSet::find(), so that a bad
// command line is a usage error whether or not a device is booted.
std::string takeDeviceWord(const DeviceSet& set, std::vector<std::string>& args, size_t maxOthers,
                           const std::function<bool(const std::string&)>& isValue = {});

// Whether `word` reads as a number parseNumber takes.
bool isNumber(const std::string& word);

// Refuses, as a UsageError naming it (and the closest option the command takes), the first word
// of `args` that looks like an option and is not one of `options` (CommandOptions says which
// words are options). Run before the command's handler, so that nothing is done on a command
// line with a mistyped option.
void checkOptions(const std::string& command, const CommandOptions& options,
                  const std::vector<std::string>& args);

// For a command whose options lead (`leadingOnly`): removes them from the front of `args`, each
// with its value, and `--` after them, and returns them; `args` then starts with the command's
// first other word. After checkOptions, so every one is one of `options`.
std::vector<std::string> takeLeadingOptions(const CommandOptions& options,
                                            std::vector<std::string>& args);

// A UsageError unless `args` holds from `min` to `max` words: "unexpected argument" naming the
// first word too many, or "missing arguments".
void expectArgs(const std::string& command, const std::vector<std::string>& args, size_t min,
                size_t max);
inline void expectArgs(const std::string& command, const std::vector<std::string>& args,
                       size_t count) {
  expectArgs(command, args, count, count);
}

// Removes the first `--` (the end of the options) from `args`. The take functions below look
// only before it.
void dropEndOfOptions(std::vector<std::string>& args);

// Removes `--NAME VALUE` / `--NAME=VALUE` from `args`, returning the value.
std::optional<std::string> takeOption(const std::string& command, std::vector<std::string>& args,
                                      const std::string& name);
// Removes the switch `--NAME` from `args`, returning whether it was there; `--NAME=...` is a
// usage error.
bool takeSwitch(const std::string& command, std::vector<std::string>& args,
                const std::string& name);

// A finite number, for coordinates in points.
double parseNumber(const std::string& command, const std::string& what, const std::string& text);
// An integer in [min, max].
long parseInteger(const std::string& command, const std::string& what, const std::string& text,
                  long min, long max);

}  // namespace iossim
