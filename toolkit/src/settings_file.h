// Reading the settings file: once, as a stream whatever its size, and never creating or writing
// anything.
#pragma once

#include <string>

#include "settings.h"

namespace sprig {

// A missing file, or a missing folder on its path, yields defaults and no error; anything else
// that keeps the file from being read, or from decoding, is the error's cause.
SettingsDecoding loadSettingsFile(const std::string& path);

// Where the settings live inside the app's documents directory.
std::string settingsFilePath(const std::string& documentsDirectory);

}  // namespace sprig
