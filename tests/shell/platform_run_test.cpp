// The shell's entry, as the app takes it: showAndRun starts the event loop on a thread of its
// own and enters the platform's main loop with the shell's delegate, and from the launch on
// the loop's frames reach the display refresh.
#include <gtest/gtest.h>
#include <sprig/sprig.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "null_platform.h"
#include "offscreen_gl.h"
#include "runtime.h"
#include "theme.h"

namespace sprig {
namespace {

using null_ios::NullApplication;

TEST(PlatformRun, ShowAndRunEntersTheMainLoopAndTheLaunchBringsTheFirstFrame) {
  for (const char* name : {"SPRIG_THEME", "SPRIG_FONT", "SPRIG_FONT_MONOSPACE"}) unsetenv(name);
  NullApplication& system = NullApplication::install();
  test::OffscreenGl gl(320, 480);

  // Kept by the toolkit for the life of the process, as its event loop's thread is.
  App& app = newApp("");
  Window& window = newWindow(app, "Hello World");
  setContent(window, newLabel("Hello World!"));
  EXPECT_THROW(showAndRun(window), null_ios::MainLoopEntered);
  ASSERT_NE(system.mainDelegate, nullptr);
  EXPECT_TRUE(system.calls.empty()) << "the delegate makes the window when launched, not before";

  system.launch();
  system.becomeActive();
  ASSERT_EQ(system.windows().size(), 1u);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (system.view.presents == 0 && std::chrono::steady_clock::now() < deadline) {
    system.refresh();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(system.view.presents, 1);
  const Color background = Theme(Variant::Light).color(theme_name::kBackground);
  EXPECT_EQ(gl.pixel(0, 0), (std::array<int, 4>{background.r, background.g, background.b, 255}));

  // The loop ends, and a frame it may still be handing over is taken: no thread may be waiting
  // in the hand-over when the program's statics are destroyed.
  eventLoop(app).stop();
  const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  while (std::chrono::steady_clock::now() < settled) {
    system.refresh();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace
}  // namespace sprig
