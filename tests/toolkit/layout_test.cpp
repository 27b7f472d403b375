// Units, the canvas scale, and where the label and its text land.
#include <gtest/gtest.h>

#include <cmath>

#include "frame_requests.h"
#include "greeting_screen.h"
#include "screen_geometry.h"
#include "test_name.h"

namespace sprig::test {
namespace {

using std::chrono::milliseconds;

struct DensityCase {
  float density;
  float scale;
};

class CanvasScale : public testing::TestWithParam<DensityCase> {};

TEST_P(CanvasScale, FollowsTheThresholds) {
  EXPECT_EQ(canvasScale(GetParam().density), GetParam().scale) << GetParam().density;
}

INSTANTIATE_TEST_SUITE_P(Table, CanvasScale,
                         testing::Values(DensityCase{0, 2}, DensityCase{163, 2},
                                         DensityCase{339.99f, 2}, DensityCase{340, 2.5f},
                                         DensityCase{449.99f, 2.5f}, DensityCase{450, 3},
                                         DensityCase{489, 3}, DensityCase{-5, 2},
                                         DensityCase{NAN, 2}, DensityCase{INFINITY, 3}),
                         [](const testing::TestParamInfo<DensityCase>& info) {
                           return "Density" + test_support::numberInName(info.param.density);
                         });

struct ScreenCase {
  float base;
  int screenScale;
  float scale;
};

class ScaleFromUpdates : public testing::TestWithParam<ScreenCase> {};

TEST_P(ScaleFromUpdates, ComesFromPixelsPerPoint) {
  const ScreenCase& c = GetParam();
  GreetingScreen screen;
  screen.start();
  EXPECT_EQ(screen.loop().scale(), 2.0f) << "before the first update";
  ScreenUpdate update = iphoneUpdate(false, false);
  update.pixelsPerPoint = c.base * static_cast<float>(c.screenScale) / 72;
  screen.send(update);
  EXPECT_EQ(screen.loop().scale(), c.scale);
}

INSTANTIATE_TEST_SUITE_P(Table, ScaleFromUpdates,
                         testing::Values(ScreenCase{163, 1, 2}, ScreenCase{163, 2, 2},
                                         ScreenCase{163, 3, 3}, ScreenCase{132, 1, 2},
                                         ScreenCase{132, 2, 2}, ScreenCase{132, 3, 2.5f}),
                         [](const testing::TestParamInfo<ScreenCase>& info) {
                           return "Base" + test_support::numberInName(info.param.base) + "At" +
                                  std::to_string(info.param.screenScale) + "x";
                         });

TEST(Layout, TheIPhoneCase) {
  const ScreenUpdate update = iphoneUpdate(false);
  EXPECT_EQ(canvasScale(densityOf(update)), 3.0f);
  EXPECT_EQ(frameSize(update.widthPx, update.heightPx, 3), (Size{390, 844}));
  EXPECT_EQ(safeArea(update, 3), (Rect{{0, 47}, {390, 763}}));

  GreetingScreen screen;
  screen.start();
  screen.launch(false);
  EXPECT_EQ(screen.label.position(), (Position{4, 51}));
  EXPECT_EQ(screen.label.size(), (Size{382, 755}));
  EXPECT_EQ(screen.label.position() + screen.label.textBox().origin, (Position{12, 59}));
  EXPECT_EQ(screen.label.textBox().size.width, 366.0f);
  EXPECT_EQ(screen.presenter.frames.at(0).quads.at(0).dst, (PixelRect{36, 177, 263, 62}));
}

TEST(Layout, TheLabelsMinimumSizeIsItsTextPlusFourPaddings) {
  GreetingScreen screen;
  screen.start();
  EXPECT_EQ(screen.label.minSize(), (Size{87.640625f + 16, 20.671875f + 16}));
  EXPECT_EQ(screen.label.textBox().size.height, 20.671875f) << "one text line tall";
}

TEST(Layout, TheTextImageSnapsToWholePixelsAtEachScale) {
  struct Case {
    float base;
    int screenScale;
    PixelRect dst;
  };
  // 12 units in from a safe area without insets; the sizes are the measured text times s.
  for (const Case& c : {Case{163, 2, {24, 24, 175, 41}}, Case{132, 3, {30, 30, 219, 52}},
                        Case{163, 3, {36, 36, 263, 62}}}) {
    GreetingScreen screen;
    screen.start();
    ScreenUpdate update = iphoneUpdate(false, false);
    update.pixelsPerPoint = c.base * static_cast<float>(c.screenScale) / 72;
    screen.send(update);
    screen.send(StageEvent{Stage::Focused});
    ASSERT_EQ(screen.presenter.frames.size(), 1u);
    EXPECT_EQ(screen.presenter.frames[0].quads.at(0).dst, c.dst) << c.base << "x" << c.screenScale;
  }
}

struct SnapCase {
  float units, scale;
  int pixels;
};

class SnapToPixels : public testing::TestWithParam<SnapCase> {};

TEST_P(SnapToPixels, RoundsHalfAwayFromZero) {
  EXPECT_EQ(toPixels(GetParam().units, GetParam().scale), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(Table, SnapToPixels,
                         testing::Values(SnapCase{0.25f, 2, 1}, SnapCase{0.75f, 2, 2},
                                         SnapCase{-0.25f, 2, -1}, SnapCase{0.5f, 3, 2},
                                         SnapCase{0.1f, 3, 0}, SnapCase{1.4f, 2, 3},
                                         SnapCase{59, 3, 177}, SnapCase{0, 2.5f, 0}),
                         [](const testing::TestParamInfo<SnapCase>& info) {
                           return "Units" + test_support::numberInName(info.param.units) +
                                  "AtScale" + test_support::numberInName(info.param.scale);
                         });

// Insets are whole pixels, so the text stays on whole pixels at a fractional scale too.
TEST(Layout, OddInsetsAtAFractionalScaleLandOnWholePixels) {
  GreetingScreen screen;
  screen.start();
  ScreenUpdate update = iphoneUpdate(false, false);
  update.pixelsPerPoint = 132.0f * 3 / 72;  // s 2.5
  update.insetLeftPx = 1;
  update.insetTopPx = 3;
  screen.send(update);
  screen.send(StageEvent{Stage::Focused});
  ASSERT_EQ(screen.presenter.frames.size(), 1u);
  const PixelRect dst = screen.presenter.frames[0].quads.at(0).dst;
  EXPECT_EQ(dst.x, 31);
  EXPECT_EQ(dst.y, 33);
}

TEST(Layout, ASafeAreaSmallerThanTheLabelNeitherClipsNorMovesTheText) {
  GreetingScreen screen;
  screen.start();
  ScreenUpdate update = iphoneUpdate(false, false);
  update.widthPx = 150;  // 50 units wide: the text is 87.6
  update.heightPx = 60;  // 20 units tall: less than twice the padding
  screen.send(update);
  screen.send(StageEvent{Stage::Focused});
  ASSERT_EQ(screen.presenter.frames.size(), 1u);
  EXPECT_EQ(screen.label.size(), (Size{42, 12}));
  EXPECT_EQ(screen.label.textBox().size.width, 26.0f);
  EXPECT_EQ(screen.presenter.frames[0].quads.at(0).dst, (PixelRect{36, 36, 263, 62}));

  update.heightPx = 15;  // 5 units: less than the padding on both sides
  screen.clock.advance(milliseconds(100));
  screen.send(update);
  EXPECT_EQ(screen.label.size(), (Size{42, 0}));
  EXPECT_EQ(screen.presenter.frames.back().quads.at(0).dst, (PixelRect{36, 36, 263, 62}));
}

// Only a new frame size or minimum size lays out again; new insets alone wait for one.
TEST(Layout, RelayoutOnlyWhenTheFrameOrTheMinimumSizeChanges) {
  GreetingScreen screen;
  screen.start();
  screen.launch(false);
  ASSERT_EQ(screen.presenter.frames.back().quads.at(0).dst.y, 177);

  screen.clock.advance(milliseconds(100));
  screen.send(iphoneUpdate(false, false));
  ASSERT_EQ(screen.presenter.frames.size(), 2u);
  EXPECT_EQ(screen.presenter.frames.back().quads.at(0).dst.y, 177) << "laid out again";

  screen.clock.advance(milliseconds(100));
  screen.label.setText("Hello World!!");
  screen.step();
  ASSERT_EQ(screen.presenter.frames.size(), 3u);
  EXPECT_EQ(screen.presenter.frames.back().quads.at(0).dst.y, 36) << "not laid out again";

  ScreenUpdate landscape = iphoneUpdate(false, false);
  std::swap(landscape.widthPx, landscape.heightPx);
  landscape.orientation = Orientation::Landscape;
  landscape.insetLeftPx = 141;
  landscape.insetRightPx = 141;
  landscape.insetBottomPx = 63;
  screen.clock.advance(milliseconds(100));
  screen.send(landscape);
  ASSERT_EQ(screen.presenter.frames.size(), 4u);
  const DrawList& frame = screen.presenter.frames.back();
  EXPECT_EQ(frame.widthPx, 2532);
  EXPECT_EQ(frame.quads.at(0).dst.x, 141 + 36);
  EXPECT_EQ(frame.quads.at(0).dst.y, 36);
  EXPECT_EQ(screen.label.size(), (Size{(2532.0f - 282) / 3 - 8, (1170.0f - 63) / 3 - 8}));
}

TEST(Layout, AnEmptyLabelDrawsNothing) {
  GreetingScreen screen;
  screen.label.setText("");
  screen.start();
  screen.launch(false);
  ASSERT_EQ(screen.presenter.frames.size(), 1u);
  EXPECT_TRUE(screen.presenter.frames[0].quads.empty());
  EXPECT_TRUE(screen.presenter.frames[0].uploads.empty());
  EXPECT_EQ(screen.label.minSize().width, 16.0f);
}

}  // namespace
}  // namespace sprig::test
