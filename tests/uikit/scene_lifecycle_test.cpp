// The app's life on UIKit's scene callbacks, as the platform forwards it: plain C++, run here
// for real. Each sequence is UIKit's calls in the order iOS makes them, and what must come of
// them, in order: the seam's callbacks and the display refresh stopped and resumed.
#include "scene_lifecycle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uikit {
namespace {

using Stage = SceneLifecycle::Stage;

enum class UIKitCall { Connect, Foreground, Active, Resign, Background, Terminate };

class Recorder final : public ios::ApplicationDelegate, public DisplayRefresh {
 public:
  void didFinishLaunching() override { seen.push_back("didFinishLaunching"); }
  void didBecomeActive() override { seen.push_back("didBecomeActive"); }
  void willResignActive() override { seen.push_back("willResignActive"); }
  void didEnterBackground() override { seen.push_back("didEnterBackground"); }
  void willTerminate() override { seen.push_back("willTerminate"); }
  void stop() override { seen.push_back("stop refresh"); }
  void resume() override { seen.push_back("resume refresh"); }

  std::vector<std::string> seen;
};

struct Sequence {
  const char* what;
  std::vector<UIKitCall> calls;
  std::vector<std::string> seen;
  Stage stageAfter;
};

void call(SceneLifecycle& lifecycle, UIKitCall c) {
  switch (c) {
    case UIKitCall::Connect:
      return lifecycle.sceneWillConnect();
    case UIKitCall::Foreground:
      return lifecycle.sceneWillEnterForeground();
    case UIKitCall::Active:
      return lifecycle.sceneDidBecomeActive();
    case UIKitCall::Resign:
      return lifecycle.sceneWillResignActive();
    case UIKitCall::Background:
      return lifecycle.sceneDidEnterBackground();
    case UIKitCall::Terminate:
      return lifecycle.applicationWillTerminate();
  }
}

TEST(SceneLifecycle, ForwardsEachCallbackWithTheStageItSetsAndDrawsOnlyInTheForeground) {
  using enum UIKitCall;
  const std::vector<Sequence> sequences = {
      {"launch",
       {Connect, Foreground, Active},
       {"didFinishLaunching", "resume refresh", "didBecomeActive"},
       Stage::Focused},
      {"home, then back",
       {Connect, Foreground, Active, Resign, Background, Foreground, Active},
       {"didFinishLaunching", "resume refresh", "didBecomeActive", "willResignActive",
        "stop refresh", "didEnterBackground", "resume refresh", "didBecomeActive"},
       Stage::Focused},
      {"an interruption that keeps the app in the foreground draws on",
       {Connect, Foreground, Active, Resign, Active},
       {"didFinishLaunching", "resume refresh", "didBecomeActive", "willResignActive",
        "didBecomeActive"},
       Stage::Focused},
      {"the scene disconnected in the background and connected again is no new launch",
       {Connect, Foreground, Active, Resign, Background, Connect, Foreground, Active},
       {"didFinishLaunching", "resume refresh", "didBecomeActive", "willResignActive",
        "stop refresh", "didEnterBackground", "resume refresh", "didBecomeActive"},
       Stage::Focused},
      {"a scene connected in the background: the refresh stops, the stage stays",
       {Connect, Background},
       {"didFinishLaunching", "stop refresh"},
       Stage::Alive},
      {"a repeated activation is forwarded once",
       {Connect, Foreground, Active, Active},
       {"didFinishLaunching", "resume refresh", "didBecomeActive"},
       Stage::Focused},
      {"terminated in the background, once",
       {Connect, Foreground, Active, Resign, Background, Terminate, Terminate},
       {"didFinishLaunching", "resume refresh", "didBecomeActive", "willResignActive",
        "stop refresh", "didEnterBackground", "willTerminate"},
       Stage::Dead},
      {"a termination before any launch sets the stage in force", {Terminate}, {}, Stage::Dead},
  };
  for (const Sequence& sequence : sequences) {
    SCOPED_TRACE(sequence.what);
    Recorder recorder;
    SceneLifecycle lifecycle(recorder, recorder);
    for (UIKitCall c : sequence.calls) call(lifecycle, c);
    EXPECT_EQ(recorder.seen, sequence.seen);
    EXPECT_EQ(lifecycle.stage(), sequence.stageAfter);
  }
}

}  // namespace
}  // namespace uikit
