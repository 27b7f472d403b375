// The renderer on a real GLES2 context (Mesa, surfaceless EGL with a pbuffer).
#include "gles_renderer.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "offscreen_gl.h"

namespace sprig::ios_shell {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

class GlesRendererTest : public ::testing::Test {
 protected:
  // RGBA at (x, y), y counted from the top.
  std::array<int, 4> pixel(int x, int y) { return gl_.pixel(x, y); }

  test::OffscreenGl gl_{kWidth, kHeight};
};

// A 3x2 premultiplied image: opaque white, transparent, half-covered white; opaque red,
// half-covered #212121, opaque #212121.
std::shared_ptr<const Image> testImage() {
  auto image = std::make_shared<Image>();
  image->width = 3;
  image->height = 2;
  image->rgba = {255, 255, 255, 255, 0,  0,  0,  0,   128, 128, 128, 128,
                 255, 0,   0,   255, 17, 17, 17, 128, 33,  33,  33,  255};
  return image;
}

TEST_F(GlesRendererTest, ClearsThenBlendsPremultipliedOverAtExactPixels) {
  DrawList frame;
  frame.widthPx = kWidth;
  frame.heightPx = kHeight;
  frame.clear = {48, 48, 48, 255};
  frame.uploads.push_back({7, testImage()});
  frame.quads.push_back({7, {10, 20, 3, 2}});

  GlesRenderer renderer;
  renderer.execute(frame, kWidth, kHeight);
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  const std::array<int, 4> background = {48, 48, 48, 255};
  for (auto [x, y] : {std::pair{0, 0}, {9, 20}, {13, 20}, {10, 19}, {10, 22}, {63, 47}}) {
    EXPECT_EQ(pixel(x, y), background) << x << "," << y;
  }
  EXPECT_EQ(pixel(10, 20), (std::array<int, 4>{255, 255, 255, 255}));
  EXPECT_EQ(pixel(11, 20), background);
  EXPECT_EQ(pixel(10, 21), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(12, 21), (std::array<int, 4>{33, 33, 33, 255}));
  // src + dst x (1 - src alpha): 128 + 48 x 127/255 = 151.9; 17 + 48 x 127/255 = 40.9
  const std::array<int, 4> half = pixel(12, 20);
  EXPECT_NEAR(half[0], 152, 1);
  const std::array<int, 4> halfDark = pixel(11, 21);
  EXPECT_NEAR(halfDark[0], 41, 1);
}

TEST_F(GlesRendererTest, TexturesOutliveTheirFrameUntilReleased) {
  GlesRenderer renderer;
  DrawList first;
  first.clear = {255, 255, 255, 255};
  first.uploads.push_back({1, testImage()});
  first.quads.push_back({1, {0, 0, 3, 2}});
  renderer.execute(first, kWidth, kHeight);

  // A later frame reuses the uploaded texture without uploading it again.
  DrawList second;
  second.clear = {255, 255, 255, 255};
  second.quads.push_back({1, {5, 5, 3, 2}});
  second.releases.push_back(1);
  renderer.execute(second, kWidth, kHeight);
  EXPECT_EQ(pixel(5, 6), (std::array<int, 4>{255, 0, 0, 255}));

  // Once released, a quad naming it draws nothing.
  DrawList third;
  third.clear = {255, 255, 255, 255};
  third.quads.push_back({1, {5, 5, 3, 2}});
  renderer.execute(third, kWidth, kHeight);
  EXPECT_EQ(pixel(5, 6), (std::array<int, 4>{255, 255, 255, 255}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace sprig::ios_shell
