// How simctl's clients name what this device is: the one runtime (a simulated iOS release of
// ours) and the device types, with the identifiers, product families and model identifiers
// they read from `list -j`.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/device_type.h"

namespace iossim::simctl {

// The one runtime every device runs.
inline constexpr const char* kRuntimeIdentifier = "com.apple.CoreSimulator.SimRuntime.iOS-17-0";
inline constexpr const char* kRuntimeName = "iOS 17.0";
inline constexpr const char* kRuntimeVersion = "17.0";
inline constexpr const char* kRuntimeBuild = "21A0IOSSIM";
inline constexpr const char* kRuntimePlatform = "iOS";

// Whether `word` names the runtime: its identifier, its name ("iOS 17.0") or its version.
bool isRuntime(std::string_view word);

// "com.apple.CoreSimulator.SimDeviceType." + the name with each run of characters other than
// ASCII letters and digits made one '-', none at either end: "iPhone 14" -> "...iPhone-14",
// "iPhone SE (3rd generation)" -> "...iPhone-SE-3rd-generation".
std::string deviceTypeIdentifier(const sim::DeviceType& type);
// "iPad" for a type whose name starts so, else "iPhone".
std::string productFamily(const sim::DeviceType& type);
// The type's model ("iPhone15,2").
std::string modelIdentifier(const sim::DeviceType& type);

// A built-in type, by its name or its identifier; nothing when no type is so named.
std::optional<sim::DeviceType> findBuiltinType(std::string_view word);

// The type `create NAME TYPE` names: a built-in one by name or identifier, or, when TYPE has a
// '/' or ends ".json", the device-type file at that path (read bounded, as a regular file).
// Throws Failure: "Invalid device type: TYPE" for an unknown one, or the file's error.
sim::DeviceType resolveDeviceType(const std::string& word);

}  // namespace iossim::simctl
