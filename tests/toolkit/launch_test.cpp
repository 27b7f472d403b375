// The first frame: drawn once launch has brought the final size, insets and variant, and
// already showing the label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_requests.h"
#include "greeting_screen.h"
#include "theme.h"

namespace sprig::test {
namespace {

using std::chrono::nanoseconds;

class Launch : public testing::TestWithParam<bool> {};

TEST_P(Launch, DrawsOneFrameOnceFocusedWithTheFinalState) {
  const bool dark = GetParam();
  const Theme theme(dark ? Variant::Dark : Variant::Light);
  GreetingScreen screen;
  screen.start();

  screen.send(StageEvent{Stage::Alive});
  screen.send(iphoneUpdate(dark, false));
  screen.send(iphoneUpdate(dark, true));
  EXPECT_TRUE(screen.presenter.frames.empty()) << "drawn before the app became active";

  // The first request, made while the app could not draw, was dropped; the one pending since
  // the updates falls due an interval after it.
  const nanoseconds firstRequest = screen.clock.now();
  screen.send(StageEvent{Stage::Focused});
  EXPECT_EQ(screen.loop().nextDeadline(), firstRequest + FrameRequests::kInterval);
  screen.clock.set(firstRequest + FrameRequests::kInterval);
  screen.step();
  ASSERT_EQ(screen.presenter.frames.size(), 1u);
  const DrawList& frame = screen.presenter.frames[0];
  EXPECT_EQ(frame.widthPx, 1170);
  EXPECT_EQ(frame.heightPx, 2532);
  EXPECT_EQ(frame.clear, theme.color(theme_name::kBackground));
  ASSERT_EQ(frame.uploads.size(), 1u);
  ASSERT_EQ(frame.quads.size(), 1u) << "the label's text and nothing else";
  EXPECT_EQ(frame.quads[0].texture, frame.uploads[0].texture);
  EXPECT_EQ(frame.quads[0].dst, (PixelRect{36, 177, 263, 62}));
  EXPECT_EQ(GreetingScreen::inkOf(*frame.uploads[0].image), theme.color(theme_name::kForeground));
  EXPECT_TRUE(frame.releases.empty());
  EXPECT_TRUE(screen.errors.entries.empty());
}

INSTANTIATE_TEST_SUITE_P(Appearance, Launch, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Dark" : "Light";
                         });

// Events that arrive together are handled in order before any request fires.
TEST(Launch, EventsHandledTogetherStillDrawOneFrame) {
  GreetingScreen screen;
  screen.start();
  screen.post(StageEvent{Stage::Alive});
  screen.post(iphoneUpdate(false, false));
  screen.post(iphoneUpdate(false, true));
  screen.post(StageEvent{Stage::Focused});
  screen.step();
  ASSERT_EQ(screen.presenter.frames.size(), 1u);
  EXPECT_EQ(screen.presenter.frames[0].quads.at(0).dst, (PixelRect{36, 177, 263, 62}));
  screen.step();
  EXPECT_EQ(screen.presenter.frames.size(), 1u);
}

TEST(Launch, AfterTheFirstFrameTheLoopIsIdle) {
  GreetingScreen screen;
  screen.start();
  screen.launch(false);
  EXPECT_FALSE(screen.loop().nextDeadline());
  screen.clock.advance(std::chrono::seconds(5));
  screen.step();
  EXPECT_EQ(screen.presenter.frames.size(), 1u);
}

TEST(Launch, AWindowWithoutContentShowsOnlyTheBackground) {
  GreetingScreen screen;
  screen.app = std::make_unique<App>("");
  screen.window = &screen.app->newWindow("Hello World");
  screen.window->show();
  screen.loop().bind(screen.presenter, screen.clock);
  screen.launch(true);
  ASSERT_EQ(screen.presenter.frames.size(), 1u);
  EXPECT_EQ(screen.presenter.frames[0].clear, (Color{0x30, 0x30, 0x30, 0xff}));
  EXPECT_TRUE(screen.presenter.frames[0].quads.empty());
}

// Fonts are loaded each time a theme is made: at creation, at the first update's theme
// selection and at every switch, all four styles of the regular-font setting and the
// monospace font. Each that cannot be read is reported each time, and the greeting is drawn
// in the built-in font.
TEST(Launch, EveryThemeMadeLoadsEveryFontAgain) {
  GreetingScreen screen;
  const std::string missing = screen.documents.path() + "/missing/";
  ScopedEnv regular("SPRIG_FONT", missing + "NotoSans-Regular.ttf");
  ScopedEnv monospace("SPRIG_FONT_MONOSPACE", missing + "Mono.ttf");
  std::vector<std::string> oneTheme;
  for (const char* file : {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "NotoSans-Italic.ttf",
                           "NotoSans-BoldItalic.ttf", "Mono.ttf"}) {
    oneTheme.push_back(missing + file + ": No such file or directory");
  }
  const auto causes = [&] {
    std::vector<std::string> found;
    for (const std::string& entry : screen.errors.entries) {
      EXPECT_NE(entry.find(" sprig error: Error loading specified font\n"), std::string::npos);
      const std::size_t at = entry.find("   Cause: ") + 10;
      found.push_back(entry.substr(at, entry.find('\n', at) - at));
    }
    return found;
  };
  const auto themes = [&](std::size_t count) {
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < count; ++i) {
      expected.insert(expected.end(), oneTheme.begin(), oneTheme.end());
    }
    return expected;
  };

  screen.start();
  EXPECT_EQ(causes(), themes(1)) << "the app's creation";
  screen.launch(false);
  EXPECT_EQ(causes(), themes(2)) << "the first update selects a theme, the second does not";
  ASSERT_EQ(screen.presenter.frames.size(), 1u);
  EXPECT_EQ(screen.presenter.frames[0].quads.at(0).dst, (PixelRect{36, 177, 263, 62}));

  for (const bool dark : {true, true, false}) {
    screen.clock.advance(std::chrono::milliseconds(20));
    screen.send(iphoneUpdate(dark));
  }
  EXPECT_EQ(causes(), themes(4)) << "a switch to dark, an update without one, a switch back";
  EXPECT_EQ(screen.presenter.frames.size(), 4u);
  EXPECT_EQ(screen.presenter.frames.back().quads.at(0).dst, (PixelRect{36, 177, 263, 62}));
}

}  // namespace
}  // namespace sprig::test
