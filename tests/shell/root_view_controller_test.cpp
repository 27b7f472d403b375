// The shell's root view controller on the null platform, after a launch: rotation, trait
// changes and touches as events, and the display refresh that draws and presents exactly the
// frames the event loop hands over.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app_delegate.h"
#include "error_capture.h"
#include "null_platform.h"
#include "offscreen_gl.h"
#include "shell_harness.h"

namespace sprig::ios_shell {
namespace {

using null_ios::NullApplication;
using std::chrono::milliseconds;

// Launched and active, with what the launch posted already taken, and the drawing context
// taken as the event loop takes it when it handles the stage that brought the app on screen.
class LaunchedShell : public testing::Test {
 protected:
  LaunchedShell() {
    system.launch(delegate);
    system.becomeActive();
    loop.events.clear();
    handover.takeContext();
  }

  NullApplication& system = NullApplication::install();
  test::RecordingEventLoop loop;
  FrameHandover handover;
  AppDelegate delegate{loop, handover};
};

TEST_F(LaunchedShell, ARotationIsToldOnceItIsCompleteWithTheNewScreen) {
  system.beginRotation(ios::InterfaceOrientation::LandscapeLeft);
  EXPECT_TRUE(loop.events.empty()) << "nothing about the screen has changed mid-transition";
  system.completeRotation({0, 44, 21, 44});
  EXPECT_EQ(loop.events,
            (std::vector<Event>{ScreenUpdate{480, 320, 480, 320, 163.0f / 72,
                                             Orientation::Landscape, 0, 21, 44, 44, false}}));
}

TEST_F(LaunchedShell, ATraitChangeSendsTheScreenWithTheNewStyle) {
  system.changeStyle(ios::UserInterfaceStyle::Dark);
  EXPECT_EQ(loop.events,
            (std::vector<Event>{ScreenUpdate{320, 480, 320, 480, 163.0f / 72, Orientation::Portrait,
                                             20, 0, 0, 0, true}}));
}

// A batch becomes one event per finger, in the batch's order, each phase its own.
TEST_F(LaunchedShell, TouchesBecomeOneEventEachInOrder) {
  system.touch({{7, ios::TouchPhase::Began, 10.5, 20.25},
                {3, ios::TouchPhase::Moved, 0, 479},
                {9, ios::TouchPhase::Ended, 319.75, 0.5},
                {1, ios::TouchPhase::Cancelled, -4, 500}});
  EXPECT_EQ(loop.events,
            (std::vector<Event>{TouchEvent{7, TouchEvent::Phase::Began, 10.5f, 20.25f},
                                TouchEvent{3, TouchEvent::Phase::Moved, 0, 479},
                                TouchEvent{9, TouchEvent::Phase::Ended, 319.75f, 0.5f},
                                TouchEvent{1, TouchEvent::Phase::Cancelled, -4, 500}}));
}

// The same, with a GL context for the refresh to draw with, filled with a colour no frame uses.
class DisplayRefresh : public LaunchedShell {
 protected:
  DisplayRefresh() { gl.fill(1, 2, 3); }

  static DrawList frameOf(Color clear) {
    DrawList frame;
    frame.widthPx = 320;
    frame.heightPx = 480;
    frame.clear = clear;
    return frame;
  }

  test::OffscreenGl gl{320, 480};
  const std::array<int, 4> untouched{1, 2, 3, 255};
};

TEST_F(DisplayRefresh, WithNothingHandedOverDrawsAndPresentsNothing) {
  for (int i = 0; i < 3; ++i) system.refresh();
  EXPECT_EQ(system.view.presents, 0);
  EXPECT_EQ(gl.pixel(0, 0), untouched);
}

TEST_F(DisplayRefresh, AHandedOverFrameIsDrawnAndPresentedOnceAndReleasesTheLoop) {
  const DrawList frame = frameOf({200, 100, 50, 255});
  test::HandedOverFrame handedOver(handover, frame);
  ASSERT_TRUE(test::waitUntilParked(handover));
  EXPECT_FALSE(handedOver.returned(milliseconds(20))) << "the loop waits for the presentation";
  system.refresh();
  EXPECT_TRUE(handedOver.returned());
  EXPECT_EQ(system.view.presents, 1);
  EXPECT_EQ(gl.pixel(0, 0), (std::array<int, 4>{200, 100, 50, 255}));
  EXPECT_EQ(gl.pixel(319, 479), (std::array<int, 4>{200, 100, 50, 255}));
  system.refresh();
  EXPECT_EQ(system.view.presents, 1) << "a frame is presented once";
}

TEST_F(DisplayRefresh, FramesArePresentedOneEachInTheOrderHandedOver) {
  const DrawList first = frameOf({10, 0, 0, 255});
  const DrawList second = frameOf({0, 20, 0, 255});
  for (const DrawList* frame : {&first, &second}) {
    test::HandedOverFrame handedOver(handover, *frame);
    ASSERT_TRUE(test::waitUntilParked(handover));
    system.refresh();
    ASSERT_TRUE(handedOver.returned());
    EXPECT_EQ(gl.pixel(5, 5), (std::array<int, 4>{frame->clear.r, frame->clear.g, 0, 255}));
  }
  EXPECT_EQ(system.view.presents, 2);
}

// The system may refuse a present (the app is leaving the foreground); the loop goes on.
TEST_F(DisplayRefresh, ARefusedPresentStillReleasesTheLoop) {
  system.view.acceptsPresents = false;
  const DrawList frame = frameOf({200, 100, 50, 255});
  test::HandedOverFrame handedOver(handover, frame);
  ASSERT_TRUE(test::waitUntilParked(handover));
  system.refresh();
  EXPECT_TRUE(handedOver.returned());
  EXPECT_EQ(system.view.presents, 1);
}

// A frame handed over just as the display refresh stops is dropped as the app enters the
// background, and the loop goes on; the return draws nothing until the loop, having handled the
// return, hands over a frame of its own.
TEST_F(DisplayRefresh, AFrameWaitingAsTheAppLeavesIsDroppedAndNotDrawnOnReturn) {
  const DrawList frame = frameOf({200, 100, 50, 255});
  test::HandedOverFrame handedOver(handover, frame);
  ASSERT_TRUE(test::waitUntilParked(handover));
  system.resignActive();
  EXPECT_EQ(handover.parked(), &frame) << "an inactive app is still on screen";
  system.enterBackground();
  EXPECT_TRUE(handedOver.returned());
  EXPECT_EQ(handover.parked(), nullptr);

  system.becomeActive();
  system.refresh();
  EXPECT_EQ(system.view.presents, 0);
  EXPECT_EQ(gl.pixel(0, 0), untouched);

  handover.takeContext();
  const DrawList fresh = frameOf({0, 20, 0, 255});
  test::HandedOverFrame freshOver(handover, fresh);
  ASSERT_TRUE(test::waitUntilParked(handover));
  system.refresh();
  EXPECT_TRUE(freshOver.returned());
  EXPECT_EQ(system.view.presents, 1);
  EXPECT_EQ(gl.pixel(0, 0), (std::array<int, 4>{0, 20, 0, 255}));
}

// What a dropped frame released is deleted with the next frame drawn: leaving the screen costs
// no texture.
TEST_F(DisplayRefresh, TexturesReleasedByADroppedFrameAreDeletedWithTheNextOne) {
  auto image = std::make_shared<Image>();
  image->width = 1;
  image->height = 1;
  image->rgba = {255, 255, 255, 255};
  DrawList first = frameOf({10, 0, 0, 255});
  first.uploads.push_back({1, image});
  first.quads.push_back({1, {0, 0, 1, 1}});
  {
    test::HandedOverFrame handedOver(handover, first);
    ASSERT_TRUE(test::waitUntilParked(handover));
    system.refresh();
    ASSERT_TRUE(handedOver.returned());
  }
  GLint texture = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  ASSERT_TRUE(glIsTexture(static_cast<GLuint>(texture)));

  DrawList releasing = frameOf({20, 0, 0, 255});
  releasing.releases = {1};
  {
    test::HandedOverFrame handedOver(handover, releasing);
    ASSERT_TRUE(test::waitUntilParked(handover));
    system.resignActive();
    system.enterBackground();
    ASSERT_TRUE(handedOver.returned());
  }
  system.becomeActive();
  handover.takeContext();
  EXPECT_TRUE(glIsTexture(static_cast<GLuint>(texture))) << "no GL in the background";

  const DrawList next = frameOf({0, 30, 0, 255});
  test::HandedOverFrame handedOver(handover, next);
  ASSERT_TRUE(test::waitUntilParked(handover));
  system.refresh();
  EXPECT_TRUE(handedOver.returned());
  EXPECT_FALSE(glIsTexture(static_cast<GLuint>(texture)));
}

// Without a current GL context the renderer cannot even compile its program: that is logged
// once, nothing is ever presented, and every frame still lets the loop go on.
TEST_F(LaunchedShell, ARendererThatFailsLogsOnceAndStillReleasesEveryFrame) {
  test_support::ErrorCapture errors;
  const DrawList frame;
  for (int i = 0; i < 2; ++i) {
    test::HandedOverFrame handedOver(handover, frame);
    ASSERT_TRUE(test::waitUntilParked(handover));
    system.refresh();
    EXPECT_TRUE(handedOver.returned()) << "frame " << i;
  }
  system.refresh();
  EXPECT_EQ(system.view.presents, 0);
  ASSERT_EQ(errors.entries.size(), 1u);
  EXPECT_NE(errors.entries[0].find("Failed to draw a frame"), std::string::npos)
      << errors.entries[0];
}

}  // namespace
}  // namespace sprig::ios_shell
