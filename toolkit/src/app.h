// The application: its settings, the theme in force, its windows, its fonts and its event loop.
// It is the host of its windows and of its loop, which know it only through that.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_event_loop.h"
#include "settings.h"
#include "text/text_engine.h"
#include "theme.h"
#include "window.h"

namespace sprig {

class App final : private Window::Host, private AppEventLoop::Host {
 public:
  // Reads the settings file once, from the documents directory whatever `uniqueId` is, and
  // selects the theme. A settings file that cannot be used is logged, and whatever decoded of it
  // still applies.
  explicit App(std::string uniqueId);
  App(const App&) = delete;
  App& operator=(const App&) = delete;
  ~App();

  const std::string& uniqueId() const { return uniqueId_; }
  const Settings& settings() const { return settings_; }

  const Theme& theme() const override { return theme_; }
  // The system's appearance as last reported; dark until the screen says otherwise.
  Variant systemVariant() const { return systemVariant_; }
  void setSystemVariant(Variant variant) override { systemVariant_ = variant; }
  // Installs a new built-in theme of the selected variant, loads the fonts the font settings
  // name for it (each that cannot be read is logged), and notifies every settings listener,
  // even when the variant stayed the same.
  void selectTheme() override;
  void addSettingsListener(std::function<void()> listener) override;

  TextEngine& textEngine() override { return textEngine_; }

  Window& newWindow(std::string title);
  const std::vector<std::unique_ptr<Window>>& windows() const override { return windows_; }
  // The window on screen, if one has been shown.
  Window* shownWindow() const override { return shownWindow_; }
  void showWindow(Window& window) override;

  AppEventLoop& loop() { return loop_; }

 private:
  // What its windows ask of it besides the above.
  App& app() override { return *this; }
  void contentRefreshed(Window& window) override;

  std::string uniqueId_;
  Settings settings_;
  Variant systemVariant_ = Variant::Dark;
  Theme theme_{Variant::Dark};
  std::vector<std::function<void()>> settingsListeners_;
  TextEngine textEngine_;
  std::vector<std::unique_ptr<Window>> windows_;
  Window* shownWindow_ = nullptr;
  // Last: it registers itself as a settings listener when made.
  AppEventLoop loop_;
};

// The app newApp made last; nullptr before that.
App* currentApp();

}  // namespace sprig
