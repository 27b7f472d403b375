#include "app.h"

#include <atomic>
#include <cstdlib>

#include "error_log.h"
#include "runtime.h"
#include "settings_file.h"
#include "theme_selection.h"

namespace sprig {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

App::App(std::string uniqueId) : uniqueId_(std::move(uniqueId)), loop_(*this) {
  // Without a documents directory there is no file to read, and no path to guess one at.
  const std::string documents = platform::documentsDirectory();
  if (!documents.empty()) {
    SettingsDecoding loaded = loadSettingsFile(settingsFilePath(documents));
    settings_ = std::move(loaded.settings);
    if (loaded.error) logError("Settings load error:", *loaded.error);
  }
  selectTheme();
}

App::~App() = default;

void App::selectTheme() {
  const Variant variant =
      selectVariant(themeName(std::getenv(kThemeVariable), settings_), systemVariant_);
  theme_ = Theme(variant);
  textEngine_.setFonts({environment(kFontVariable), environment(kMonospaceFontVariable)});
  for (const auto& listener : settingsListeners_) listener();
}

void App::addSettingsListener(std::function<void()> listener) {
  settingsListeners_.push_back(std::move(listener));
}

Window& App::newWindow(std::string title) {
  windows_.push_back(std::make_unique<Window>(static_cast<Window::Host&>(*this), std::move(title)));
  return *windows_.back();
}

void App::showWindow(Window& window) {
  shownWindow_ = &window;
  window.refreshContent();
}

void App::contentRefreshed(Window& window) {
  if (shownWindow_ == &window) loop_.contentRefreshed();
}

}  // namespace sprig
