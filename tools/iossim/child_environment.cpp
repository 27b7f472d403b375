#include "child_environment.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string_view>

#include "sim/device_config.h"
#include "terminal_text.h"

namespace iossim {

namespace {

// The device's own settings (sim/device_config.h), but its debugging switch.
bool isDeviceSetting(std::string_view name) {
  return name.substr(0, 7) == "IOSSIM_" && name != sim::launch::kTrace;
}

// What the device needs from the host: where programs are, the locale, and the X display (for a
// device shown in a window).
constexpr std::array<std::string_view, 4> kPassedThrough = {"PATH", "LANG", "DISPLAY",
                                                            "XAUTHORITY"};
// simctl's spelling, then iossim's own, which wins where both name a variable.
constexpr std::array<std::string_view, 2> kChildPrefixes = {"SIMCTL_CHILD_", "IOSSIM_CHILD_"};

}  // namespace

std::vector<std::string> childEnvironment(
    const std::vector<std::string>& inherited,
    const std::vector<std::pair<std::string, std::string>>& device) {
  std::map<std::string, std::string> passed, handed;
  for (std::string_view prefix : kChildPrefixes) {
    for (const std::string& entry : inherited) {
      auto eq = entry.find('=');
      if (eq == std::string::npos) continue;
      std::string_view name(entry.data(), eq);
      if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix)
        handed[std::string(name.substr(prefix.size()))] = entry.substr(eq + 1);
    }
  }
  for (const std::string& entry : inherited) {
    auto eq = entry.find('=');
    if (eq == std::string::npos) continue;
    std::string_view name(entry.data(), eq);
    for (auto keep : kPassedThrough)
      if (name == keep) passed[std::string(name)] = entry.substr(eq + 1);
  }
  // Later maps win: the user's hand-ins over the host's, the device's settings over everything.
  std::map<std::string, std::string> merged = passed;
  // The device's own settings are not the user's to hand over (child_environment.h).
  for (std::string_view prefix : kChildPrefixes) {
    for (const std::string& entry : inherited) {
      const std::string_view name(entry.data(), std::min(entry.find('='), entry.size()));
      if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
      const std::string target(name.substr(prefix.size()));
      if (!isDeviceSetting(target)) continue;
      handed.erase(target);
      std::fprintf(stderr,
                   "iossim: %s is not handed to the app: the device's own settings come from "
                   "iossim's options\n",
                   terminalText(name).c_str());
    }
  }
  for (const auto& [name, value] : handed) merged[name] = value;
  for (const auto& [name, value] : device) merged[name] = value;
  std::vector<std::string> env;
  for (const auto& [name, value] : merged) env.push_back(name + "=" + value);
  return env;
}

}  // namespace iossim
