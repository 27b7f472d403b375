// The toolkit core's share of the greeting screen, piece by piece: measuring the greeting,
// rasterising it for a 3x screen, composing a frame and a theme change. The core runs on the
// tests' fake driver and manual clock, so no thread, GL or device is involved.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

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

// The launched greeting screen, idle, on the fake driver.
struct Launched {
  Launched() {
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
  std::size_t frames = 0;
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

}  // namespace
}  // namespace sprig::test

BENCHMARK_MAIN();
