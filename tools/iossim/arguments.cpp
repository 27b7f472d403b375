#include "arguments.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

#include "errors.h"
#include "sim/device_config.h"
#include "sim/shortest_number.h"
#include "suggestions.h"

namespace iossim {

bool isOrientation(const std::string& word) {
  return sim::fromWord<sim::DeviceOrientation>(word).has_value();
}

BootOptions takeBootOptions(const std::string& command, std::vector<std::string>& args) {
  BootOptions o;
  o.window = takeSwitch(command, args, "window");
  takeOption(command, args, "arch");  // one architecture is all there is
  auto value = [&](const char* name) -> std::optional<std::string> {
    auto v = takeOption(command, args, name);
    if (v && v->empty()) throw UsageError(command, std::string("--") + name + " needs a value");
    return v;
  };
  if (auto a = value("appearance")) {
    o.appearance = wordValue<sim::Appearance>(command, "--appearance", *a);
  }
  if (auto v = value("orientation")) {
    o.orientation = wordValue<sim::DeviceOrientation>(command, "--orientation", *v);
  }
  if (auto z = value("zoom")) {
    double zoom = parseNumber(command, "--zoom", *z);
    if (zoom < sim::kMinZoom || zoom > sim::kMaxZoom)
      throw UsageError(command, "--zoom must be from " + sim::shortestNumber(sim::kMinZoom) +
                                    " to " + sim::shortestNumber(sim::kMaxZoom) + ", not " + *z);
    o.zoom = zoom;
  }
  if (o.zoom && !o.window) throw UsageError(command, "--zoom is for a device in a --window");
  return o;
}

std::string takeDeviceWord(const DeviceSet& set, std::vector<std::string>& args,
                           size_t maxOthers,
                           const std::function<bool(const std::string&)>& isValue) {
  if (args.empty() || args.front().rfind("-", 0) == 0) return "booted";
  bool isDevice = args.size() > maxOthers;
  if (!isDevice && !(isValue && isValue(args.front()))) {
    try {
      set.find(args.front());
      isDevice = true;
    } catch (const Failure&) {
      // Not a device: a value, left for the command to judge.
    }
  }
  if (!isDevice) return "booted";
  std::string word = args.front();
  args.erase(args.begin());
  return word;
}

namespace {

// A word the command reads as an option, not as a value.
bool looksLikeOption(const std::string& word) {
  return word.size() > 1 && word[0] == '-' && !std::isdigit(static_cast<unsigned char>(word[1]));
}

// The spellings of a command's options, one per word.
struct Spellings {
  std::vector<std::string> words;

  explicit Spellings(std::string_view text) {
    std::istringstream in{std::string(text)};
    for (std::string s; in >> s;) words.push_back(s);
  }
  bool takesValue(const std::string& name) const { return has(name + "="); }
  bool isSwitch(const std::string& name) const { return has(name); }
  bool has(const std::string& word) const {
    return std::find(words.begin(), words.end(), word) != words.end();
  }
};

// The option's name in `word` (`--NAME=VALUE`: `--NAME`).
std::string optionName(const std::string& word) { return word.substr(0, word.find('=')); }

}  // namespace

void checkOptions(const std::string& command, const CommandOptions& options,
                  const std::vector<std::string>& args) {
  if (options.unchecked) return;
  const Spellings spellings(options.spellings);
  const auto takesValue = [&](const std::string& name) { return spellings.takesValue(name); };
  const auto isSwitch = [&](const std::string& name) { return spellings.isSwitch(name); };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& w = args[i];
    if (w == "--") return;
    if (!looksLikeOption(w)) {
      if (options.leadingOnly) return;
      continue;
    }
    const std::string name = optionName(w);
    if (takesValue(name)) {
      if (name == w) ++i;  // its value follows, whatever it looks like
      continue;
    }
    if (isSwitch(name)) continue;  // `--NAME=...` of a switch: the command says it takes none
    std::vector<std::string> names;
    for (const std::string& s : spellings.words)
      names.push_back(s.back() == '=' ? s.substr(0, s.size() - 1) : s);
    throw UsageError(command, "unknown option \"" + name + "\"" + didYouMean(name, names));
  }
}

std::vector<std::string> takeLeadingOptions(const CommandOptions& options,
                                            std::vector<std::string>& args) {
  const Spellings spellings(options.spellings);
  size_t i = 0;
  while (i < args.size() && args[i] != "--" && looksLikeOption(args[i])) {
    const bool valueFollows = spellings.takesValue(args[i]);  // `--NAME VALUE`
    i += valueFollows && i + 1 < args.size() ? 2 : 1;
  }
  std::vector<std::string> leading(args.begin(), args.begin() + static_cast<long>(i));
  if (i < args.size() && args[i] == "--") ++i;
  args.erase(args.begin(), args.begin() + static_cast<long>(i));
  return leading;
}

void expectArgs(const std::string& command, const std::vector<std::string>& args, size_t min,
                size_t max) {
  if (args.size() > max) throw UsageError(command, "unexpected argument \"" + args[max] + "\"");
  if (args.size() < min) throw UsageError(command, "missing arguments");
}

void dropEndOfOptions(std::vector<std::string>& args) {
  auto end = std::find(args.begin(), args.end(), "--");
  if (end != args.end()) args.erase(end);
}

bool takeSwitch(const std::string& command, std::vector<std::string>& args,
                const std::string& name) {
  bool found = false;
  const std::string flag = "--" + name;
  for (size_t i = 0; i < args.size() && args[i] != "--";) {
    if (args[i] == flag) {
      found = true;
      args.erase(args.begin() + static_cast<long>(i));
    } else if (args[i].rfind(flag + "=", 0) == 0) {
      throw UsageError(command, flag + " takes no value");
    } else {
      ++i;
    }
  }
  return found;
}

std::optional<std::string> takeOption(const std::string& command, std::vector<std::string>& args,
                                      const std::string& name) {
  std::optional<std::string> value;
  const std::string flag = "--" + name;
  for (size_t i = 0; i < args.size() && args[i] != "--";) {
    if (args[i] == flag) {
      if (i + 1 == args.size()) throw UsageError(command, flag + " needs a value");
      value = args[i + 1];
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    } else if (args[i].rfind(flag + "=", 0) == 0) {
      value = args[i].substr(flag.size() + 1);
      args.erase(args.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  return value;
}

bool isNumber(const std::string& word) {
  double value = 0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return !word.empty() && ec == std::errc() && ptr == end && std::isfinite(value);
}

double parseNumber(const std::string& command, const std::string& what, const std::string& text) {
  if (!isNumber(text)) throw UsageError(command, what + " must be a number, not \"" + text + "\"");
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

long parseInteger(const std::string& command, const std::string& what, const std::string& text,
                  long min, long max) {
  long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end)
    throw UsageError(command, what + " must be a whole number, not \"" + text + "\"");
  if (value < min || value > max)
    throw UsageError(command, what + " must be from " + std::to_string(min) + " to " +
                                  std::to_string(max) + ", not " + text);
  return value;
}

}  // namespace iossim
