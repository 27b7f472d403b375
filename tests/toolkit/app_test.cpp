// The five calls of the public API, as the greeting app makes them.
#include "app.h"

#include <gtest/gtest.h>
#include <sprig/sprig.h>

#include "harness.h"
#include "label.h"
#include "placeholder.h"

namespace sprig::test {
namespace {

TEST(PublicApi, BuildsTheGreetingScreenAndHandsOverToThePlatform) {
  CleanEnvironment environment;
  TempDocuments documents;
  test_support::ErrorCapture errors;

  App& app = newApp("");
  EXPECT_EQ(currentApp(), &app);
  EXPECT_EQ(app.uniqueId(), "");
  Window& window = newWindow(app, "Hello World");
  EXPECT_EQ(window.title(), "Hello World");
  // A new window holds a Placeholder as its content until setContent puts the label in its place.
  EXPECT_NE(dynamic_cast<Placeholder*>(&window.content()), nullptr);
  Label& label = newLabel("Hello World!");
  EXPECT_EQ(label.text(), "Hello World!");
  setContent(window, label);
  EXPECT_EQ(&window.content(), &label);

  ManualClock clock;
  RecordingPresenter presenter(clock);
  // The loop is bound before showAndRun, so frames go to the recording presenter and time moves
  // only when the test moves the clock; nothing has asked for a frame yet.
  app.loop().bind(presenter, clock);
  EXPECT_FALSE(app.loop().nextDeadline());
  // Here showAndRun throws RunCalled with the app instead of handing control to a platform loop,
  // so getting to the next line counts as a failure.
  try {
    showAndRun(window);
    FAIL() << "showAndRun came back";
  } catch (const RunCalled& run) {
    EXPECT_EQ(run.app, &app);
  }
  EXPECT_EQ(app.shownWindow(), &window);
  // Showing the window refreshes its content, and that leaves a frame request pending.
  EXPECT_TRUE(app.loop().nextDeadline()) << "the content was refreshed to be drawn";
  EXPECT_TRUE(errors.entries.empty());
  EXPECT_TRUE(documents.contents().empty()) << "nothing is created in the sandbox";
}

TEST(PublicApi, EachNewAppBecomesTheCurrentOne) {
  CleanEnvironment environment;
  TempDocuments documents;
  App& first = newApp("");
  App& second = newApp("org.example.other");
  EXPECT_NE(&first, &second);
  EXPECT_EQ(currentApp(), &second);
  EXPECT_EQ(&eventLoop(second), &second.loop());
}

// The id has no say in where the settings are read from.
TEST(PublicApi, SettingsAreReadWhateverTheId) {
  CleanEnvironment environment;
  TempDocuments documents;
  documents.writeSettings(R"({"theme":"light"})");
  // Both apps read the settings written above, so each gets the light theme, whether or not it has
  // an id.
  EXPECT_EQ(newApp("").theme().variant(), Variant::Light);
  EXPECT_EQ(newApp("com.example.hello").theme().variant(), Variant::Light);
}

TEST(PublicApi, ReplacedContentReleasesItsTexture) {
  CleanEnvironment environment;
  TempDocuments documents;
  App& app = newApp("");
  Window& window = newWindow(app, "Hello World");
  Label& first = newLabel("Hello World!");
  Label& second = newLabel("Hello again");
  setContent(window, first);
  ManualClock clock;
  RecordingPresenter presenter(clock);
  app.loop().bind(presenter, clock);
  window.show();
  // The first frame needs both a screen size and Focused; then handleEvents and fireDueTimers at
  // the same instant draw it, with the first label's image uploaded.
  app.loop().post(ScreenUpdate{1170, 2532, 390, 844, 163.0f * 3 / 72, Orientation::Portrait, 0, 0,
                               0, 0, false});
  app.loop().post(StageEvent{Stage::Focused});
  app.loop().handleEvents();
  app.loop().fireDueTimers(clock.now());
  ASSERT_EQ(presenter.frames.size(), 1u);
  const DrawList::TextureId old = presenter.frames[0].uploads.at(0).texture;

  setContent(window, second);
  // 20 ms is more than the 1/60 s interval since the first frame, so the refresh that setContent
  // asked for is due now.
  clock.advance(std::chrono::milliseconds(20));
  app.loop().fireDueTimers(clock.now());
  ASSERT_EQ(presenter.frames.size(), 2u);
  EXPECT_EQ(presenter.frames[1].releases, std::vector<DrawList::TextureId>{old});
  ASSERT_EQ(presenter.frames[1].quads.size(), 1u);
  EXPECT_NE(presenter.frames[1].quads[0].texture, old);
}

}  // namespace
}  // namespace sprig::test
