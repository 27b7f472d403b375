// Reading the settings file: once, bounded, and never creating or writing anything.
#pragma once

#include <cstddef>
#include <string>

#include "settings.h"

namespace sprig {

// Larger files are refused rather than read: nothing the toolkit keeps there comes near it.
inline constexpr std::size_t kMaxSettingsFileBytes = 1 << 20;

// A missing file, or a missing folder on its path, yields defaults and no error; anything else
// that keeps the file from being read, or from decoding, is the error's cause.
SettingsDecoding loadSettingsFile(const std::string& path);

// Where the settings live inside the app's documents directory.
std::string settingsFilePath(const std::string& documentsDirectory);

}  // namespace sprig
