#include "child_environment.h"

#include <array>
#include <cstdio>
#include <map>
#include <string_view>

#include "sim/device_config.h"
#include "terminal_text.h"

namespace iossim {

namespace {

// What the device needs from the host: where programs are, the locale, and the X display (for a
// device shown in a window).
constexpr std::array<std::string_view, 4> kPassedThrough = {"PATH", "LANG", "DISPLAY",
                                                            "XAUTHORITY"};
// In the order they give way: the later one wins.
constexpr std::array<std::string_view, 2> kChildPrefixes = {"SIMCTL_CHILD_", "IOSSIM_CHILD_"};
constexpr std::string_view kDeviceSettings = "IOSSIM_";

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool isDeviceSetting(std::string_view name) {
  return startsWith(name, kDeviceSettings) && name != sim::launch::kTrace;
}

}  // namespace

std::vector<std::string> childEnvironment(
    const std::vector<std::string>& inherited,
    const std::vector<std::pair<std::string, std::string>>& device) {
  std::map<std::string, std::string> passed;
  std::array<std::map<std::string, std::string>, kChildPrefixes.size()> handed;
  for (const std::string& entry : inherited) {
    auto eq = entry.find('=');
    if (eq == std::string::npos) continue;
    std::string_view name(entry.data(), eq);
    std::string value = entry.substr(eq + 1);
    bool isHanded = false;
    for (std::size_t p = 0; p < kChildPrefixes.size(); ++p) {
      const std::string_view prefix = kChildPrefixes[p];
      if (name.size() <= prefix.size() || !startsWith(name, prefix)) continue;
      isHanded = true;
      const std::string_view target = name.substr(prefix.size());
      if (isDeviceSetting(target)) {
        std::fprintf(stderr,
                     "iossim: %s is not handed to the app: the device's own settings come from "
                     "iossim's options\n",
                     terminalText(name).c_str());
      } else {
        handed[p][std::string(target)] = value;
      }
    }
    if (isHanded) continue;
    for (auto keep : kPassedThrough)
      if (name == keep) passed[std::string(name)] = value;
  }
  // Later maps win: the user's hand-ins over the host's, the device's settings over everything.
  std::map<std::string, std::string> merged = passed;
  for (const auto& each : handed)
    for (const auto& [name, value] : each) merged[name] = value;
  for (const auto& [name, value] : device) merged[name] = value;
  std::vector<std::string> env;
  for (const auto& [name, value] : merged) env.push_back(name + "=" + value);
  return env;
}

}  // namespace iossim
