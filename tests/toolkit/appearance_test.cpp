// Light and dark switches: the variant bookkeeping and the theme change they bring.
#include <gtest/gtest.h>

#include <optional>

#include "greeting_screen.h"
#include "theme.h"

namespace sprig::test {
namespace {

using std::chrono::milliseconds;

// Counts settings notices from the app; the listener captures this, so the counter has to stay
// where it was made for as long as the app can send notices.
struct NoticeCounter {
  explicit NoticeCounter(App& app) {
    app.addSettingsListener([this] { ++count; });
  }
  int count = 0;
};

TEST(Appearance, TheLastReportedVariantStartsAsNeither) {
  GreetingScreen screen;
  screen.start();
  // No update has come yet, so the loop has reported no variant, while the app's system variant
  // starts as dark.
  EXPECT_EQ(screen.loop().lastReportedVariant(), std::nullopt);
  EXPECT_EQ(screen.app->systemVariant(), Variant::Dark);
  screen.send(iphoneUpdate(false));
  EXPECT_EQ(screen.loop().lastReportedVariant(), Variant::Light);
  EXPECT_EQ(screen.app->systemVariant(), Variant::Light);
  EXPECT_EQ(screen.app->theme().variant(), Variant::Light);
}

// Even a first report of dark, the variant already in force, counts as a change.
TEST(Appearance, TheFirstUpdateAlwaysRunsThemeSelection) {
  GreetingScreen screen;
  screen.start();
  NoticeCounter notices(*screen.app);
  // A dark update still sends a notice, even though dark is already the system variant.
  screen.send(iphoneUpdate(true));
  EXPECT_EQ(notices.count, 1);
  screen.send(iphoneUpdate(true));
  // This update differs from the last one only in its second argument, not in its variant, so no
  // notice is sent.
  screen.send(iphoneUpdate(true, false));
  EXPECT_EQ(notices.count, 1) << "the same variant again is no change";
  screen.send(iphoneUpdate(false));
  EXPECT_EQ(notices.count, 2);
}

TEST(Appearance, ASwitchChangesBackgroundAndTextOnTheNextFrame) {
  GreetingScreen screen;
  screen.start();
  // Launching dark draws the first frame; 500 ms later the interval has long passed, so the light
  // update draws the second frame at once.
  screen.launch(true);
  screen.clock.advance(milliseconds(500));
  screen.send(iphoneUpdate(false));
  ASSERT_EQ(screen.presenter.frames.size(), 2u);
  const DrawList& before = screen.presenter.frames[0];
  const DrawList& after = screen.presenter.frames[1];
  const Theme light(Variant::Light);
  EXPECT_EQ(after.clear, light.color(theme_name::kBackground));
  ASSERT_EQ(after.uploads.size(), 1u);
  // A theme change makes a new text image in the light foreground and releases the dark frame's
  // texture.
  EXPECT_EQ(GreetingScreen::inkOf(*after.uploads[0].image), light.color(theme_name::kForeground));
  EXPECT_EQ(after.releases, std::vector<DrawList::TextureId>{before.uploads.at(0).texture});
  EXPECT_EQ(after.quads.at(0).dst, before.quads.at(0).dst) << "a theme change moves nothing";
}

TEST(Appearance, AForcedVariantStaysThroughASwitch) {
  GreetingScreen screen;
  // The variable is set before start, so the app sees it from the moment it is made.
  ScopedEnv variable("SPRIG_THEME", "light");
  screen.start();
  screen.launch(false);
  screen.clock.advance(milliseconds(500));
  screen.send(iphoneUpdate(true));
  ASSERT_EQ(screen.presenter.frames.size(), 2u);
  // The clear colour stays white even though the system turned dark.
  EXPECT_EQ(screen.presenter.frames[1].clear, (Color{0xff, 0xff, 0xff, 0xff}));
  EXPECT_EQ(screen.app->systemVariant(), Variant::Dark) << "the system's variant is still kept";
}

// A notice arrives apart from the events: it re-themes and redraws with no event posted.
TEST(Appearance, ASettingsNoticeAloneReThemesTheContent) {
  GreetingScreen screen;
  screen.start();
  screen.launch(true);
  // The variant is changed and the theme reselected directly, with nothing posted, so the only
  // frame request is the one this re-theme makes, and step fires it.
  screen.app->setSystemVariant(Variant::Light);
  screen.app->selectTheme();
  screen.clock.advance(milliseconds(500));
  screen.step();
  ASSERT_EQ(screen.presenter.frames.size(), 2u);
  EXPECT_EQ(screen.presenter.frames[1].clear, (Color{0xff, 0xff, 0xff, 0xff}));
  EXPECT_EQ(screen.presenter.frames[1].uploads.size(), 1u);
}

// Flipped to the other style and back while away, as the system does for its snapshots.
TEST(Appearance, FlippedAndBackInTheBackgroundShowsTheRightScreenOnReturn) {
  GreetingScreen screen;
  screen.start();
  screen.launch(false);
  // Visible and then Alive take the screen out of focus; no frame is drawn for the dark and light
  // updates that arrive while it is away.
  screen.send(StageEvent{Stage::Visible});
  screen.send(StageEvent{Stage::Alive});
  screen.send(iphoneUpdate(true));
  screen.clock.advance(milliseconds(50));
  screen.send(iphoneUpdate(false));
  screen.send(StageEvent{Stage::Focused});
  ASSERT_EQ(screen.presenter.frames.size(), 2u);
  EXPECT_EQ(screen.presenter.frames[1].clear, (Color{0xff, 0xff, 0xff, 0xff}));
  // The ink is checked against a fixed light-theme colour, not read from a Theme.
  EXPECT_EQ(GreetingScreen::inkOf(*screen.presenter.frames[1].uploads.at(0).image),
            (Color{0x21, 0x21, 0x21, 0xff}));
}

}  // namespace
}  // namespace sprig::test
