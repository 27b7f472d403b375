#include "simctl_names.h"

#include <cctype>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "errors.h"
#include "safe_files.h"

namespace iossim::simctl {

namespace {

constexpr std::string_view kDeviceTypePrefix = "com.apple.CoreSimulator.SimDeviceType.";
// A device-type file is a few hundred bytes.
constexpr std::size_t kMaxDeviceTypeFile = 64 * 1024;

bool isAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool isRuntime(std::string_view word) {
  return word == kRuntimeIdentifier || word == kRuntimeName || word == kRuntimeVersion;
}

std::string deviceTypeIdentifier(const sim::DeviceType& type) {
  std::string id(kDeviceTypePrefix);
  bool dash = false;
  for (char c : type.name) {
    if (isAsciiAlnum(c)) {
      if (dash && id.size() > kDeviceTypePrefix.size()) id += '-';
      dash = false;
      id += c;
    } else {
      dash = true;
    }
  }
  return id;
}

std::string productFamily(const sim::DeviceType& type) {
  return type.name.rfind("iPad", 0) == 0 ? "iPad" : "iPhone";
}

std::string modelIdentifier(const sim::DeviceType& type) {
  // Apple's identifiers of the built-in types' hardware; a type from a file has its own model.
  static constexpr std::pair<std::string_view, std::string_view> kModels[] = {
      {"iPhone 14", "iPhone14,7"},
      {"iPhone 14 Pro Max", "iPhone15,3"},
      {"iPhone SE (3rd generation)", "iPhone14,6"},
      {"iPad Pro (11-inch) (4th generation)", "iPad14,3"},
      {"iPad (9th generation)", "iPad12,1"},
  };
  for (const auto& [name, model] : kModels)
    if (type.name == name) return std::string(model);
  return type.model;
}

std::optional<sim::DeviceType> findBuiltinType(std::string_view word) {
  for (const sim::DeviceType& type : sim::builtinDeviceTypes())
    if (type.name == word || deviceTypeIdentifier(type) == word) return type;
  return std::nullopt;
}

sim::DeviceType resolveDeviceType(const std::string& word) {
  const bool isFile = word.find('/') != std::string::npos ||
                      (word.size() > 5 && word.compare(word.size() - 5, 5, ".json") == 0);
  if (!isFile) {
    if (auto type = findBuiltinType(word)) return *type;
    throw Failure("Invalid device type: " + word);
  }
  const std::string text = readRegularFile(word, kMaxDeviceTypeFile);
  try {
    return sim::parseDeviceType(text);
  } catch (const std::runtime_error& e) {
    throw Failure(word + ": " + e.what());
  }
}

}  // namespace iossim::simctl
