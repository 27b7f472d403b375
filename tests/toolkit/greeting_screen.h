// The greeting screen on a fake shell: an app, its window and a label, with the loop driven
// step by step on a manual clock.
#pragma once

#include <memory>
#include <string>

#include "app.h"
#include "harness.h"
#include "label.h"

namespace sprig::test {

struct GreetingScreen {
  // Nothing is made yet, so a test can place settings or variables first.
  GreetingScreen() = default;

  // newApp, newWindow, setContent and show, as the app does them, with the loop bound to the
  // recording presenter and the manual clock.
  void start();

  AppEventLoop& loop() { return app->loop(); }
  // Handles what was posted and makes the frame requests due now.
  void step();
  void post(Event event);
  // Posts and steps.
  void send(Event event);
  // What the system sends at launch: Alive, the view's update without insets, the update
  // after the window is key and visible, then Focused; then the clock is moved on to when the
  // first frame falls due.
  void launch(bool dark);

  // Pixels of a text image are premultiplied; for opaque text the colour of any inked pixel.
  static Color inkOf(const Image& image);

  CleanEnvironment environment;
  TempDocuments documents;
  test_support::ErrorCapture errors;
  ManualClock clock;
  RecordingPresenter presenter{clock};
  Label label{"Hello World!"};
  std::unique_ptr<App> app;
  Window* window = nullptr;
};

}  // namespace sprig::test
