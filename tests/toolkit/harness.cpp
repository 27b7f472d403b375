/*
 * Fakes the shell for the core's tests and gives them small tools. One function-local static
 * string is the documents directory that the fake platform::documentsDirectory() reports. A
 * TempDocuments sets it to its scratch folder on construction, reportAs replaces it, and the
 * destructor clears it, so two TempDocuments alive at once would share and clear the one value.
 * The fake platform::run throws RunCalled instead of looping, ScopedEnv puts an environment
 * variable back as it found it, and the PrintTo overloads let failing tests print geometry and
 * colors.
 */
#include "harness.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace sprig::test {
namespace {

std::string& documentsDirectory() {
  static std::string path;
  return path;
}

}  // namespace

TempDocuments::TempDocuments() { documentsDirectory() = path(); }

TempDocuments::~TempDocuments() { documentsDirectory().clear(); }

void TempDocuments::writeSettings(const std::string& bytes) const {
  std::filesystem::create_directories(folder_ / "sprig");
  std::ofstream(settingsPath(), std::ios::binary) << bytes;
}

void TempDocuments::reportAs(std::string path) const { documentsDirectory() = std::move(path); }

std::vector<std::string> TempDocuments::contents() const {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path())) {
    found.push_back(std::filesystem::relative(entry.path(), path()).string());
  }
  return found;
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // Remembered before the change; a variable that was unset leaves saved_ as nullopt, so the
  // destructor unsets it again rather than setting it to an empty string.
  if (const char* old = getenv(name_.c_str())) saved_ = old;
  if (value) {
    setenv(name_.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (saved_) {
    setenv(name_.c_str(), saved_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScreenUpdate iphoneUpdate(bool dark, bool withInsets) {
  ScreenUpdate update;
  update.widthPx = 1170;
  update.heightPx = 2532;
  update.widthPt = 390;
  update.heightPt = 844;
  // 163 × 3 / 72 is about 6.79 pixels per point; at 3x, the insets of 141 and 102 px are 47 and 34
  // points.
  update.pixelsPerPoint = 163.0f * 3 / 72;
  update.orientation = Orientation::Portrait;
  if (withInsets) {
    update.insetTopPx = 141;
    update.insetBottomPx = 102;
  }
  update.dark = dark;
  return update;
}

}  // namespace sprig::test

// The shell's hooks, as the core's tests provide them.
namespace sprig::platform {

std::string documentsDirectory() { return test::documentsDirectory(); }

void run(App& app) { throw test::RunCalled{&app}; }

}  // namespace sprig::platform

namespace sprig {

void PrintTo(const Position& value, std::ostream* out) {
  *out << "(" << value.x << ", " << value.y << ")";
}

void PrintTo(const Size& value, std::ostream* out) { *out << value.width << " x " << value.height; }

void PrintTo(const Rect& value, std::ostream* out) {
  PrintTo(value.origin, out);
  *out << " ";
  PrintTo(value.size, out);
}

void PrintTo(const PixelRect& value, std::ostream* out) {
  *out << "(" << value.x << ", " << value.y << ") " << value.width << " x " << value.height
       << " px";
}

void PrintTo(const Color& value, std::ostream* out) {
  *out << "rgba(" << int{value.r} << ", " << int{value.g} << ", " << int{value.b} << ", "
       << int{value.a} << ")";
}

}  // namespace sprig
