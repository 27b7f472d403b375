// What the core's tests drive it with: a manual clock, a presenter that records frames, a
// documents directory of their own (a scratch folder) and scoped environment variables; captured
// error entries come from tests/support.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app.h"
#include "geometry.h"
#include "runtime.h"
#include "types.h"
// By a path of their own: bench/micro compiles this harness without linking tests/support.
#include "../support/error_capture.h"
#include "../support/scratch_folder.h"

namespace sprig::test {

using std::chrono::nanoseconds;

class ManualClock final : public Clock {
 public:
  nanoseconds now() const override { return now_; }
  void advance(nanoseconds by) { now_ += by; }
  void set(nanoseconds to) { now_ = to; }

 private:
  nanoseconds now_{1'000'000'000};
};

class RecordingPresenter final : public FramePresenter {
 public:
  explicit RecordingPresenter(const Clock& clock) : clock_(clock) {}
  void takeContext() override { contexts.push_back(frames.size()); }
  void present(const DrawList& frame) override {
    frames.push_back(frame);
    times.push_back(clock_.now());
  }
  std::vector<DrawList> frames;
  std::vector<nanoseconds> times;
  // For each context taken, how many frames had been presented before it.
  std::vector<std::size_t> contexts;

 private:
  const Clock& clock_;
};

// Thrown by the fake platform::run, which may not return.
struct RunCalled {
  App* app;
};

// A fresh, empty scratch folder that the fake platform::documentsDirectory() reports while the
// TempDocuments lives.
class TempDocuments {
 public:
  TempDocuments();
  ~TempDocuments();
  TempDocuments(const TempDocuments&) = delete;
  TempDocuments& operator=(const TempDocuments&) = delete;
  const std::string& path() const { return folder_.path(); }
  // Writes the settings file, making its folder.
  void writeSettings(const std::string& bytes) const;
  std::string settingsPath() const { return folder_ / "sprig/settings.json"; }
  // Makes the fake platform report `path` as the documents directory instead.
  void reportAs(std::string path) const;
  // Every file and folder below the documents directory.
  std::vector<std::string> contents() const;

 private:
  test_support::ScratchFolder folder_{"sprig-core"};
};

// Sets (or, with nullopt, unsets) a variable and restores it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// The toolkit's three variables unset, whatever the shell running the tests has.
struct CleanEnvironment {
  ScopedEnv theme{"SPRIG_THEME", std::nullopt};
  ScopedEnv font{"SPRIG_FONT", std::nullopt};
  ScopedEnv monospace{"SPRIG_FONT_MONOSPACE", std::nullopt};
};

// Makes an app over a prepared documents directory and keeps what it logged.
struct SettingsStart {
  CleanEnvironment environment;
  TempDocuments documents;
  test_support::ErrorCapture errors;
  std::unique_ptr<App> app;
  void create() { app = std::make_unique<App>(""); }
};

// A 3x iPhone of 390 x 844 points, portrait, 47 / 34 point insets when `withInsets`.
ScreenUpdate iphoneUpdate(bool dark, bool withInsets = true);

}  // namespace sprig::test

namespace sprig {

// Readable failures for the value types tests compare.
void PrintTo(const Position& value, std::ostream* out);
void PrintTo(const Size& value, std::ostream* out);
void PrintTo(const Rect& value, std::ostream* out);
void PrintTo(const PixelRect& value, std::ostream* out);
void PrintTo(const Color& value, std::ostream* out);

}  // namespace sprig
