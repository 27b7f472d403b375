// The toolkit core's share of the greeting screen, piece by piece: measuring the greeting,
// rasterising it for a 3x screen, composing a frame and a theme change. The core runs on the
// tests' fake shell and manual clock, so no thread, GL or device is involved.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "greeting_screen.h"
#include "text/text_engine.h"
#include "theme.h"

namespace sprig::test {
namespace {

using std::chrono::milliseconds;

constexpr const char* kGreeting = "Hello World!";
constexpr float kTextSize = 14;  // the built-in theme's text size
constexpr Color kLightText{0x21, 0x21, 0x21, 0xff};

// FreeType started and the built-in font opened from the library's own bytes: what every App
// pays once at launch.
void TextEngineStart(benchmark::State& state) {
  for (auto _ : state) {
    TextEngine engine;
    benchmark::DoNotOptimize(&engine);
  }
}
BENCHMARK(TextEngineStart);

void MeasureCached(benchmark::State& state) {
  TextEngine engine;
  engine.measure(kGreeting, kTextSize, TextStyle::Regular);
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine.measure(kGreeting, kTextSize, TextStyle::Regular));
  }
}
BENCHMARK(MeasureCached);

// As after a theme change: the caches emptied, the built-in font still open.
void MeasureUncached(benchmark::State& state) {
  TextEngine engine;
  for (auto _ : state) {
    engine.clearCaches();
    benchmark::DoNotOptimize(engine.measure(kGreeting, kTextSize, TextStyle::Regular));
  }
}
BENCHMARK(MeasureUncached);

// The 263 x 62 image the label uploads on a 3x screen.
void RenderAtScale3(benchmark::State& state) {
  TextEngine engine;
  for (auto _ : state) {
    Image image = engine.render(kGreeting, kTextSize, TextStyle::Regular, 3, kLightText);
    benchmark::DoNotOptimize(image.rgba.data());
  }
  state.SetLabel("263 x 62 px");
}
BENCHMARK(RenderAtScale3);

// The launched greeting screen, idle, on the fake shell; `fontSetting`, when given, is the
// regular-font setting it starts with.
struct Launched {
  explicit Launched(std::optional<std::string> fontSetting = std::nullopt) {
    if (fontSetting) font.emplace("SPRIG_FONT", *fontSetting);
    screen.start();
    screen.launch(false);
    if (screen.presenter.frames.size() != 1) throw std::logic_error("no launch frame");
    screen.presenter.frames.clear();
    screen.presenter.times.clear();
  }
  // The next frame request falls due; what was recorded is dropped so memory stays flat.
  void nextFrame() {
    screen.clock.advance(milliseconds(17));
    screen.step();
    frames += screen.presenter.frames.size();
    screen.presenter.frames.clear();
    screen.presenter.times.clear();
  }
  GreetingScreen screen;
  std::optional<ScopedEnv> font;
  std::size_t frames = 0;
};

// Liberation Sans in its four styles, named as the regular-font setting derives them.
class FontFamilyFolder {
 public:
  FontFamilyFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sprig-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    for (const char* style : {"Regular", "Bold", "Italic", "BoldItalic"}) {
      std::filesystem::copy_file(std::filesystem::path(SPRIG_BENCH_LIBERATION_DIR) /
                                     ("LiberationSans-" + std::string(style) + ".ttf"),
                                 folder_ / ("Family-" + std::string(style) + ".ttf"));
    }
  }
  ~FontFamilyFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  FontFamilyFolder(const FontFamilyFolder&) = delete;
  FontFamilyFolder& operator=(const FontFamilyFolder&) = delete;
  std::string regular() const { return (folder_ / "Family-Regular.ttf").string(); }

 private:
  std::filesystem::path folder_;
};

// A frame of unchanged content: layout checked, the label's cached image drawn into the list.
void ComposeFrame(benchmark::State& state) {
  Launched app;
  for (auto _ : state) {
    app.screen.loop().contentRefreshed();
    app.nextFrame();
  }
  if (app.frames != static_cast<std::size_t>(state.iterations())) state.SkipWithError("frames");
}
BENCHMARK(ComposeFrame);

// The label itself refreshed: its image rasterised again for the frame.
void ComposeFrameWithRefreshedLabel(benchmark::State& state) {
  Launched app;
  for (auto _ : state) {
    app.screen.label.refresh();
    app.nextFrame();
  }
  if (app.frames != static_cast<std::size_t>(state.iterations())) state.SkipWithError("frames");
}
BENCHMARK(ComposeFrameWithRefreshedLabel);

// A light / dark switch as the system reports it: theme selected, caches emptied, the label
// re-themed, measured, laid out and rasterised again, and the frame composed.
void ThemeChange(benchmark::State& state) {
  Launched app;
  bool dark = false;
  for (auto _ : state) {
    dark = !dark;
    app.screen.post(iphoneUpdate(dark));
    app.nextFrame();
  }
  if (app.frames != static_cast<std::size_t>(state.iterations())) state.SkipWithError("frames");
}
BENCHMARK(ThemeChange);

// The same switch with the regular-font setting naming a family of four styles on disk.
void ThemeChangeWithFontSetting(benchmark::State& state) {
  const FontFamilyFolder family;
  Launched app(family.regular());
  if (!app.screen.errors.entries.empty()) {
    state.SkipWithError("the font setting was not loaded");
    return;
  }
  bool dark = false;
  for (auto _ : state) {
    dark = !dark;
    app.screen.post(iphoneUpdate(dark));
    app.nextFrame();
  }
  if (app.frames != static_cast<std::size_t>(state.iterations())) state.SkipWithError("frames");
  if (!app.screen.errors.entries.empty()) state.SkipWithError("errors logged");
}
BENCHMARK(ThemeChangeWithFontSetting);

}  // namespace
}  // namespace sprig::test

BENCHMARK_MAIN();
