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

// The bands: below 340 gives 2, from 340 up to but not including 450 gives 2.5, and 450 and up
// gives 3; a negative density and NaN fall to 2, and infinity goes to 3.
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
  // Before any update the loop's scale is 2, the same as the table's lowest band.
  EXPECT_EQ(screen.loop().scale(), 2.0f) << "before the first update";
  ScreenUpdate update = iphoneUpdate(false, false);
  // The expected scales are the bands applied to base × screenScale: 132 × 3 = 396 lies between
  // 340 and 450 and gives 2.5, while 163 × 2 = 326 stays at 2.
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
  // 2532 px / 3 = 844 and 1170 / 3 = 390 units; the safe area starts 141 / 3 = 47 units down and
  // is 844 − 47 − 34 = 763 tall.
  EXPECT_EQ(frameSize(update.widthPx, update.heightPx, 3), (Size{390, 844}));
  EXPECT_EQ(safeArea(update, 3), (Rect{{0, 47}, {390, 763}}));

  GreetingScreen screen;
  screen.start();
  screen.launch(false);
  // The label sits 4 units inside the safe area, at (0 + 4, 47 + 4), and is 8 units smaller each
  // way: 390 − 8 = 382 and 763 − 8 = 755.
  EXPECT_EQ(screen.label.position(), (Position{4, 51}));
  EXPECT_EQ(screen.label.size(), (Size{382, 755}));
  // The text box is 8 units further in, so its top-left is (12, 59) and its width is 382 − 16 =
  // 366; at scale 3 that corner is pixel (36, 177).
  EXPECT_EQ(screen.label.position() + screen.label.textBox().origin, (Position{12, 59}));
  EXPECT_EQ(screen.label.textBox().size.width, 366.0f);
  // The text measures 87.640625 × 20.671875 units; times 3 that is 262.92 × 62.02, rounded to 263
  // × 62.
  EXPECT_EQ(screen.presenter.frames.at(0).quads.at(0).dst, (PixelRect{36, 177, 263, 62}));
}

TEST(Layout, TheLabelsMinimumSizeIsItsTextPlusFourPaddings) {
  GreetingScreen screen;
  screen.start();
  // The 16 is 8 units on each side, the same offset the text box has inside the label.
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
    // At scale 2: 12 × 2 = 24, 87.64 × 2 = 175.28 → 175, 20.67 × 2 = 41.34 → 41; at 2.5: 12 × 2.5
    // = 30, 219.10 → 219, 51.68 → 52.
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

// Each case rounds units × scale: 0.25 × 2 = 0.5 goes up to 1, −0.25 × 2 = −0.5 goes down to −1,
// 0.1 × 3 = 0.3 drops to 0, and 1.4 × 2 = 2.8 rounds to 3.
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
  // The inset pixels are added as they are, then 12 units × 2.5 = 30 on top: x = 1 + 30 and y = 3
  // + 30.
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
  // The label shrinks to the safe area less 8, so 50 − 8 = 42 by 20 − 8 = 12, and the text box to
  // 42 − 16 = 26 wide; the text image still keeps its measured 263 × 62 pixels at (36, 36).
  EXPECT_EQ(screen.label.size(), (Size{42, 12}));
  EXPECT_EQ(screen.label.textBox().size.width, 26.0f);
  EXPECT_EQ(screen.presenter.frames[0].quads.at(0).dst, (PixelRect{36, 36, 263, 62}));

  update.heightPx = 15;  // 5 units: less than the padding on both sides
  screen.clock.advance(milliseconds(100));
  screen.send(update);
  // 5 − 8 would be −3, so the label height stops at 0, and the text is drawn where it was.
  EXPECT_EQ(screen.label.size(), (Size{42, 0}));
  EXPECT_EQ(screen.presenter.frames.back().quads.at(0).dst, (PixelRect{36, 36, 263, 62}));
}

// A 2x square screen of 500 x 500 points whose insets move with the orientation: turning it
// leaves the frame size as it was, and changes only the safe area.
ScreenUpdate squareUpdate(Orientation orientation) {
  ScreenUpdate update;
  update.widthPx = 1000;
  update.heightPx = 1000;
  update.widthPt = 500;
  update.heightPt = 500;
  // 163 × 2 / 72 gives canvas scale 2, so 88 px of inset is 44 units and the 42 px at the bottom
  // is 21.
  update.pixelsPerPoint = 163.0f * 2 / 72;
  update.orientation = orientation;
  if (orientation == Orientation::Landscape) {
    update.insetLeftPx = 88;
    update.insetRightPx = 88;
  } else {
    update.insetTopPx = 88;
  }
  update.insetBottomPx = 42;
  return update;
}

ScreenUpdate iphoneLandscapeUpdate() {
  ScreenUpdate update = iphoneUpdate(false, false);
  // Turning swaps both the pixel and the point sizes: the frame becomes 2532 × 1170 px and 844 ×
  // 390 points, with the 141 px insets now on the left and right.
  std::swap(update.widthPx, update.heightPx);
  std::swap(update.widthPt, update.heightPt);
  update.orientation = Orientation::Landscape;
  update.insetLeftPx = 141;
  update.insetRightPx = 141;
  update.insetBottomPx = 63;
  return update;
}

struct RelayoutCase {
  std::string name;
  ScreenUpdate before, after;
  PixelRect textBefore, textAfter;  // where the text image is drawn
  Size labelAfter;
  friend void PrintTo(const RelayoutCase& c, std::ostream* out) { *out << c.name; }
};

class Relayout : public testing::TestWithParam<RelayoutCase> {};

// Every update that moves the safe area lays the content out again, the text 12 units inside
// the new safe area's top-left corner, whether the frame size changed or not.
TEST_P(Relayout, PutsTheTextInsideTheNewSafeArea) {
  const RelayoutCase& c = GetParam();
  GreetingScreen screen;
  screen.start();
  screen.send(StageEvent{Stage::Alive});
  screen.send(c.before);
  screen.send(StageEvent{Stage::Focused});
  // 100 ms is past the frame interval, so the request pending since the updates is due at this
  // step.
  screen.clock.advance(milliseconds(100));
  screen.step();
  ASSERT_EQ(screen.presenter.frames.size(), 1u);
  EXPECT_EQ(screen.presenter.frames[0].quads.at(0).dst, c.textBefore);

  screen.clock.advance(milliseconds(100));
  screen.send(c.after);
  // There are already two frames right after send: with the interval long past, the new update's
  // request draws at once.
  ASSERT_EQ(screen.presenter.frames.size(), 2u);
  const DrawList& frame = screen.presenter.frames[1];
  EXPECT_EQ(frame.widthPx, c.after.widthPx);
  EXPECT_EQ(frame.quads.at(0).dst, c.textAfter);
  EXPECT_EQ(screen.label.size(), c.labelAfter);
}

// Worked expectations: the square screen's text lands at its 88 px inset plus 12 × 2 = 24 px, on
// the inset side. Its landscape label is (1000 − 176) / 2 − 8 = 404 by (1000 − 42) / 2 − 8 = 471
// units. The turned phone's text moves right by the 141 px left inset, and its label becomes (2532
// − 282) / 3 − 8 = 742 by (1170 − 63) / 3 − 8 = 361.
INSTANTIATE_TEST_SUITE_P(
    Table, Relayout,
    testing::Values(RelayoutCase{"SquareScreenTurnedToLandscape",
                                 squareUpdate(Orientation::Portrait),
                                 squareUpdate(Orientation::Landscape),
                                 {24, 112, 175, 41},
                                 {112, 24, 175, 41},
                                 {(1000.0f - 176) / 2 - 8, (1000.0f - 42) / 2 - 8}},
                    RelayoutCase{"SquareScreenTurnedToPortrait",
                                 squareUpdate(Orientation::Landscape),
                                 squareUpdate(Orientation::Portrait),
                                 {112, 24, 175, 41},
                                 {24, 112, 175, 41},
                                 {500 - 8, (1000.0f - 130) / 2 - 8}},
                    RelayoutCase{"InsetsGoneAlone",
                                 iphoneUpdate(false),
                                 iphoneUpdate(false, false),
                                 {36, 177, 263, 62},
                                 {36, 36, 263, 62},
                                 {390 - 8, 844 - 8}},
                    RelayoutCase{"PhoneTurnedToLandscape",
                                 iphoneUpdate(false),
                                 iphoneLandscapeUpdate(),
                                 {36, 177, 263, 62},
                                 {141 + 36, 36, 263, 62},
                                 {(2532.0f - 282) / 3 - 8, (1170.0f - 63) / 3 - 8}}),
    [](const testing::TestParamInfo<RelayoutCase>& info) { return info.param.name; });

TEST(Layout, AnEmptyLabelDrawsNothing) {
  GreetingScreen screen;
  // Emptied before start: the frame still draws and clears to the background, but it has no
  // texture to upload and no quad to place, and the label's minimum width is the 16 units of
  // padding alone.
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
