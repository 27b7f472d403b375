// The drawing surface on the real Mesa EGL, in this process.
#include "display_surface.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "pbuffer_drawables.h"

namespace sim {
namespace {

void clearTo(float r, float g, float b) {
  glClearColor(r, g, b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

std::array<int, 4> pixel(const ScreenFrame& p, int x, int y) {
  const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
  return {px[0], px[1], px[2], px[3]};
}

TEST(DisplaySurface, AScreenshotShowsTheLastPresentedFrameTopRowFirst) {
  DisplaySurface surface(std::make_unique<PbufferDrawables>(), 40, 30);
  EXPECT_FALSE(surface.hasPresented());
  EXPECT_TRUE(surface.readFront().rgba.empty());

  clearTo(1, 0, 0);
  // A green band in the top five rows: GL counts rows from the bottom.
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 25, 40, 5);
  clearTo(0, 1, 0);
  glDisable(GL_SCISSOR_TEST);
  surface.present();

  ScreenFrame shot = surface.readFront();
  ASSERT_EQ(shot.width, 40);
  ASSERT_EQ(shot.height, 30);
  ASSERT_EQ(shot.rgba.size(), 40u * 30u * 4u);
  EXPECT_EQ(pixel(shot, 0, 0), (std::array<int, 4>{0, 255, 0, 255}));
  EXPECT_EQ(pixel(shot, 39, 4), (std::array<int, 4>{0, 255, 0, 255}));
  EXPECT_EQ(pixel(shot, 0, 5), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(shot, 39, 29), (std::array<int, 4>{255, 0, 0, 255}));

  // The next frame, drawn and presented in one refresh as the app does.
  clearTo(0, 0, 1);
  surface.present();
  EXPECT_EQ(pixel(surface.readFront(), 10, 10), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST(DisplaySurface, AResizeShowsTheOldFrameUntilTheFirstPresentAtTheNewSize) {
  DisplaySurface surface(std::make_unique<PbufferDrawables>(), 40, 30);
  clearTo(1, 0, 0);
  surface.present();

  surface.resize(30, 40);
  EXPECT_EQ(surface.width(), 30);
  EXPECT_EQ(surface.height(), 40);
  clearTo(0, 1, 0);
  ScreenFrame before = surface.readFront();
  EXPECT_EQ(before.width, 40);
  EXPECT_EQ(pixel(before, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));

  // Reading the front must leave the app's drawing where it was.
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  clearTo(0, 0, 1);
  glDisable(GL_SCISSOR_TEST);
  surface.present();
  ScreenFrame after = surface.readFront();
  EXPECT_EQ(after.width, 30);
  EXPECT_EQ(after.height, 40);
  EXPECT_EQ(pixel(after, 0, 0), (std::array<int, 4>{0, 255, 0, 255}));
  EXPECT_EQ(pixel(after, 0, 39), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST(DisplaySurface, APreparedDrawableTakesTheNewSizeAndLeavesTheAppsStateAlone) {
  DisplaySurface surface(std::make_unique<PbufferDrawables>(), 40, 30);
  clearTo(1, 0, 0);
  surface.present();
  // State the app set and may rely on in its next frame.
  glClearColor(0.25f, 0.5f, 0.75f, 1);
  glEnable(GL_SCISSOR_TEST);
  glScissor(1, 2, 3, 4);
  glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);

  surface.prepare(30, 40);
  EXPECT_EQ(surface.width(), 40) << "prepared, not yet in use";
  GLfloat color[4] = {};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, color);
  EXPECT_EQ(color[0], 0.25f);
  EXPECT_EQ(color[2], 0.75f);
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
  GLboolean mask[4] = {};
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  EXPECT_EQ(mask[1], GL_FALSE);
  EXPECT_EQ(pixel(surface.readFront(), 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  surface.resize(30, 40);
  EXPECT_EQ(surface.width(), 30);
  EXPECT_EQ(surface.readFront().width, 40) << "the old frame stays until a present";
  clearTo(0, 1, 0);
  surface.present();
  const ScreenFrame shot = surface.readFront();
  EXPECT_EQ(shot.width, 30);
  EXPECT_EQ(shot.height, 40);
  EXPECT_EQ(pixel(shot, 29, 39), (std::array<int, 4>{0, 255, 0, 255}));
}

TEST(DisplaySurface, ScreenshotsIgnoreTheAppsFramebufferBinding) {
  DisplaySurface surface(std::make_unique<PbufferDrawables>(), 8, 8);
  clearTo(1, 1, 1);
  surface.present();
  GLuint fbo = 0, texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  clearTo(0, 0, 0);

  ScreenFrame shot = surface.readFront();
  EXPECT_EQ(shot.width, 8);
  EXPECT_EQ(pixel(shot, 7, 7), (std::array<int, 4>{255, 255, 255, 255}));
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), fbo);
}

}  // namespace
}  // namespace sim
