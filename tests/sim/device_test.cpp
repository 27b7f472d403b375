// The device in the test's process, on a manual clock: launch order, display refresh,
// screenshots, rotation, appearance, lifecycle requests, touches and their cancellation, the
// status record, the trace. What only a process shows (its environment, its end, signals, the
// GL rule) is in process_test.cpp.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "device_harness.h"
#include "scratch_folder.h"

namespace sim::test {
namespace {

using namespace std::chrono_literals;

DeviceConfig slate() {
  DeviceConfig c;
  c.type = parseDeviceType(R"({"name":"Slate","model":"iPad13,1","width_pt":100,
      "height_pt":150,"scale":2,"insets":{"landscape":{"top":5,"left":7}}})");
  c.appearance = Appearance::Dark;
  c.orientation = DeviceOrientation::LandscapeRight;
  return c;
}

TEST(Device, LaunchesAsIOSDoesAndPresentsTheFirstFrame) {
  DeviceConfig config;
  DeviceHarness device(config, {.window = true, .launch = false});
  // Spawned 5 ms before the device was made: the first frame counts from there.
  config.spawnNs = device.clock().nowNs() - 5'000'000;
  DeviceHarness spawned(config);
  nlohmann::json s = spawned.status();
  EXPECT_EQ(s["device"], "iPhone 14");
  EXPECT_EQ(s["state"], "active");
  EXPECT_EQ(s["appearance"], "light");
  EXPECT_EQ(s["orientation"], "portrait");
  EXPECT_EQ(s["transitioning"], false);
  EXPECT_EQ(s["frames"], 1);
  EXPECT_EQ(s["first_frame_ms"], 5);
  EXPECT_EQ(s["last_present_ns"], spawned.clock().nowNs());
  EXPECT_TRUE(s["cpu_ms"].is_number());
  EXPECT_EQ(s["screen_updates"], 2);  // view loaded, key and visible
  EXPECT_EQ(s["touches"], 0);
  EXPECT_EQ(s["notification_delegate_set"], true);
  EXPECT_EQ(s["notification_permission_requested"], false);
  EXPECT_EQ(s["width_px"], 1170);
  EXPECT_EQ(s["height_px"], 2532);
  EXPECT_GT(s["pid"].get<int>(), 0);

  Shot shot = spawned.screenshot();
  ASSERT_EQ(shot.width, 1170);
  ASSERT_EQ(shot.height, 2532);
  EXPECT_EQ(shot.at(0, 0), kWhite);
  // The square sits below the 47-point top inset: 141 pixels down, top row first.
  EXPECT_EQ(shot.at(0, 140), kWhite);
  EXPECT_EQ(shot.at(0, 141), kRed);
  EXPECT_EQ(shot.at(29, 170), kRed);
  EXPECT_EQ(shot.at(30, 141), kWhite);
  EXPECT_EQ(shot.at(1169, 2531), kWhite);

  EXPECT_EQ(spawned.send("home").line, "ok");
  EXPECT_EQ(spawned.status()["state"], "background");
  EXPECT_EQ(spawned.send("launch").line, "ok");
  EXPECT_EQ(spawned.status()["state"], "active");
  EXPECT_EQ(spawned.send("terminate").line, "ok");
  ASSERT_TRUE(spawned.ended());
  EXPECT_EQ(spawned.ended()->status, 0);
  EXPECT_EQ(spawned.ended()->message, "");

  const std::vector<std::string> expected = {
      "didFinishLaunching state=1 key=0",
      "viewDidLoad",
      "before key orientation=1 insets=0,0,0,0 style=1",
      "keyAndVisible orientation=1 insets=47,0,34,0 style=1 native=1170x2532 model=x86_64",
      "didBecomeActive state=0",
      "present 1170x2532",
      "willResignActive",
      "didEnterBackground state=2",
      "didBecomeActive state=0",
      "willTerminate",
  };
  EXPECT_EQ(spawned.lines({"did", "view", "before", "key", "present", "will"}), expected);
}

TEST(Device, TheDeviceTypeAppearanceAndOrientationConfigured) {
  testing::internal::CaptureStdout();
  DeviceConfig config = slate();
  config.trace = true;
  DeviceHarness device(config);
  const std::string trace = testing::internal::GetCapturedStdout();
  nlohmann::json s = device.status();
  EXPECT_EQ(s["device"], "Slate");
  EXPECT_EQ(s["appearance"], "dark");
  EXPECT_EQ(s["orientation"], "landscape-right");
  EXPECT_EQ(s["width_px"], 300);
  EXPECT_EQ(s["height_px"], 200);
  Shot shot = device.screenshot();
  ASSERT_EQ(shot.width, 300);
  EXPECT_EQ(shot.at(0, 0), kBlack);
  EXPECT_EQ(shot.at(14, 10), kRed);  // left 7 and top 5 points at scale 2
  EXPECT_EQ(shot.at(13, 10), kBlack);
  EXPECT_EQ(
      device.lines({"keyAndVisible"}),
      std::vector<std::string>{
          "keyAndVisible orientation=4 insets=5,7,0,0 style=2 native=200x300 model=iPad13,1"});
  EXPECT_EQ(trace, "iossim: didFinishLaunching\niossim: viewDidLoad\niossim: didBecomeActive\n");
}

// Asked to wait, a switch or a turn is answered once a frame shows it, not as it is made, and
// at once when nothing is to be shown: the told wait iossim's ui appearance and rotate use.
TEST(Device, AWaitIsAnsweredOnceAFrameShowsWhatWasDone) {
  struct Case {
    const char* line;
    std::chrono::nanoseconds notBefore;  // the device's time with no answer yet
    const char* answer;
  };
  const Case cases[] = {
      {"appearance dark wait", 0ns, R"(ok {"appearance":"dark"})"},
      {"rotate landscape-left wait", 280ms, "ok {}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    DeviceHarness device;
    const std::uint64_t framesBefore = device.status()["frames"];
    DeviceHarness::Pending pending = device.start(c.line);
    device.runPending();
    device.advance(c.notBefore);
    EXPECT_FALSE(pending.answer->has_value());
    for (int i = 0; i < 60 && !pending.answer->has_value(); ++i) device.advance(1ms);
    ASSERT_TRUE(pending.answer->has_value());
    EXPECT_EQ((*pending.answer)->line, c.answer);
    const nlohmann::json s = device.status();
    EXPECT_EQ(s["transitioning"], false);
    EXPECT_GT(s["frames"].get<std::uint64_t>(), framesBefore);
  }
  // Nothing to show: in the background, or nothing changed.
  DeviceHarness device;
  EXPECT_EQ(device.send("appearance light wait").line, R"(ok {"appearance":"light"})");
  EXPECT_EQ(device.send("rotate portrait wait").line, "ok {}");
  EXPECT_EQ(device.send("home").line, "ok");
  DeviceHarness::Pending pending = device.start("appearance dark wait");
  device.runPending();
  ASSERT_TRUE(pending.answer->has_value());
  EXPECT_EQ((*pending.answer)->line, R"(ok {"appearance":"dark"})");
}

// Asked to wait, a request to come to the foreground (iossim's launch: of a new app, or of one
// that runs) is answered once the screen shows the app as it now is: its first frame, a frame
// of what changed while it was away, at once when the last frame shows that already.
TEST(Device, ForegroundIsAnsweredOnceTheScreenShowsTheAppAsItNowIs) {
  struct Case {
    std::vector<std::string> before;
    std::optional<std::chrono::nanoseconds> notBefore;  // none: answered at once
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{"resign"}, std::nullopt},
      {{"home"}, std::nullopt},
      {{"resign", "home"}, std::nullopt},
      {{"home", "appearance dark"}, 0ns},
      {{"home", "rotate landscape-left"}, 280ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before));
    DeviceHarness device;
    for (const std::string& line : c.before) ASSERT_EQ(device.send(line).line.substr(0, 2), "ok");
    const std::uint64_t framesBefore = device.status()["frames"];
    DeviceHarness::Pending pending = device.start("foreground wait");
    if (c.notBefore) {
      EXPECT_FALSE(pending.answer->has_value());
      device.advance(*c.notBefore);
      EXPECT_FALSE(pending.answer->has_value());
      for (int i = 0; i < 60 && !pending.answer->has_value(); ++i) device.advance(1ms);
      EXPECT_GT(device.status()["frames"].get<std::uint64_t>(), framesBefore);
    }
    ASSERT_TRUE(pending.answer->has_value());
    EXPECT_EQ((*pending.answer)->line, "ok");
    EXPECT_EQ(device.status()["state"], "active");
  }

  // A new app's: once its first frame is presented.
  DeviceHarness device(DeviceConfig{}, {.launch = false});
  device.launch();
  DeviceHarness::Pending pending = device.start("foreground wait");
  EXPECT_FALSE(pending.answer->has_value());
  device.runPending();
  ASSERT_TRUE(pending.answer->has_value());
  EXPECT_EQ((*pending.answer)->line, "ok");
  EXPECT_EQ(device.status()["frames"], 1);
  // Not asked to wait, it comes back at once.
  EXPECT_EQ(device.send("home").line, "ok");
  EXPECT_EQ(device.send("appearance dark").line, R"(ok {"appearance":"dark"})");
  pending = device.start("foreground");
  ASSERT_TRUE(pending.answer->has_value());
  EXPECT_EQ((*pending.answer)->line, "ok");
}

TEST(Device, TheTraceNamesEachCallbackAndEachTouch) {
  DeviceConfig config;
  config.trace = true;
  testing::internal::CaptureStdout();
  DeviceHarness device(config);
  testing::internal::GetCapturedStdout();  // the launch's lines, shown in the test above
  testing::internal::CaptureStdout();
  EXPECT_EQ(device.send("touch 10.5 20 0").line, "ok");
  EXPECT_EQ(device.send("appearance dark").line, R"(ok {"appearance":"dark"})");
  EXPECT_EQ(device.send("rotate landscape-left").line, "ok {}");
  device.advance(300ms);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "iossim: touchesChanged began 10.5,20\n"
            "iossim: touchesChanged ended 10.5,20\n"
            "iossim: traitCollectionDidChange\n"
            "iossim: viewWillTransitionToSize\n"
            "iossim: viewDidTransitionToSize\n");
}

TEST(Device, RotationIsReportedOnlyWhenItsTransitionCompletes) {
  DeviceHarness device;
  EXPECT_EQ(device.send("rotate portrait").line, "ok {}");  // already there: nothing
  EXPECT_EQ(device.count("viewWill"), 0);

  EXPECT_EQ(device.send("rotate landscape-left").line, "ok {}");
  device.advance(299ms);
  nlohmann::json s = device.status();
  EXPECT_EQ(s["transitioning"], true);
  EXPECT_EQ(s["orientation"], "portrait");
  EXPECT_EQ(s["width_px"], 1170);
  EXPECT_EQ(s["screen_updates"], 2);
  EXPECT_TRUE(s["last_transition_end_ns"].is_null());
  EXPECT_EQ(device.send("rotate portrait").line,
            "error a rotation to landscape-left is in progress");
  EXPECT_EQ(device.screenshot().width, 1170);
  EXPECT_EQ(device.count("viewDidTransitionToSize"), 0);

  device.advance(1ms);
  s = device.status();
  EXPECT_EQ(s["transitioning"], false);
  EXPECT_EQ(s["orientation"], "landscape-left");
  EXPECT_EQ(s["width_px"], 2532);
  EXPECT_EQ(s["height_px"], 1170);
  EXPECT_EQ(s["screen_updates"], 3);
  EXPECT_EQ(s["last_transition_end_ns"], device.clock().nowNs());
  // Until the app presents at the new size, the screen shows the last portrait frame.
  EXPECT_EQ(device.screenshot().width, 1170);
  device.advance(DisplayLink::kInterval);
  EXPECT_EQ(device.status()["frames"], 2);
  Shot shot = device.screenshot();
  ASSERT_EQ(shot.width, 2532);
  ASSERT_EQ(shot.height, 1170);
  EXPECT_EQ(shot.at(141, 0), kRed);  // the 47-point left inset, no top inset
  EXPECT_EQ(shot.at(140, 0), kWhite);

  // Nothing about the screen has changed when the transition begins; all of it at its end.
  const std::vector<std::string> expected = {
      "viewWillTransitionToSize 844x390 orientation=1 insets=47,0,34,0 style=1",
      "viewDidTransitionToSize 844x390 orientation=3 insets=0,47,21,47 style=1",
      "present 2532x1170",
  };
  EXPECT_EQ(device.lines({"viewWillTransition", "viewDidTransition", "present 2532"}), expected);

  EXPECT_EQ(device.send("rotate landscape-right").line, "ok {}");
  device.advance(300ms);
  EXPECT_EQ(device.lines({"viewDidTransition"}).back(),
            "viewDidTransitionToSize 844x390 orientation=4 insets=0,47,21,47 style=1");
}

TEST(Device, AppearanceSwitchesAreTraitChangesInEveryState) {
  DeviceHarness device;
  EXPECT_EQ(device.send("appearance").line, R"(ok {"appearance":"light"})");
  EXPECT_EQ(device.send("appearance light").line, R"(ok {"appearance":"light"})");
  EXPECT_EQ(device.status()["screen_updates"], 2);  // no change, nothing told
  EXPECT_TRUE(device.status()["last_trait_change_ns"].is_null());

  device.clock().advance(1ms);
  EXPECT_EQ(device.send("appearance dark").line, R"(ok {"appearance":"dark"})");
  // The reply comes after the callback ran.
  EXPECT_EQ(
      device.lines({"traitCollectionDidChange"}),
      std::vector<std::string>{"traitCollectionDidChange orientation=1 insets=47,0,34,0 style=2"});
  nlohmann::json s = device.status();
  EXPECT_EQ(s["last_trait_change_ns"], device.clock().nowNs());
  EXPECT_EQ(s["appearance"], "dark");
  EXPECT_EQ(s["screen_updates"], 3);
  device.advance(DisplayLink::kInterval);
  EXPECT_EQ(device.status()["frames"], 2);
  EXPECT_EQ(device.screenshot().at(0, 0), kBlack);

  EXPECT_EQ(device.send("home").line, "ok");
  EXPECT_EQ(device.send("appearance light").line, R"(ok {"appearance":"light"})");
  EXPECT_EQ(device.count("traitCollectionDidChange"), 2);
  device.advance(100ms);
  // No refresh in the background: the last presented frame stays dark.
  EXPECT_EQ(device.screenshot().at(0, 0), kBlack);
  EXPECT_EQ(device.status()["frames"], 2);
  EXPECT_EQ(device.send("launch").line, "ok");
  device.runPending();  // the first refresh after a start comes at the next tick
  device.advance(DisplayLink::kInterval);
  EXPECT_EQ(device.status()["frames"], 3);
  EXPECT_EQ(device.screenshot().at(0, 0), kWhite);
  EXPECT_EQ(device.count("present 1170x2532 refused"), 0);
}

TEST(Device, TheDisplayRefreshesOnItsGridOnlyInTheForeground) {
  DeviceHarness device;
  std::int64_t launched = device.clock().nowNs();
  EXPECT_EQ(device.send("appearance dark").line, R"(ok {"appearance":"dark"})");
  device.advance(DisplayLink::kInterval - 1ns);
  EXPECT_EQ(device.status()["frames"], 1) << "a refresh came before the next tick";
  device.advance(1ns);
  EXPECT_EQ(device.status()["frames"], 2);
  EXPECT_EQ(device.status()["last_present_ns"], launched + DisplayLink::kInterval.count());

  // Back from the background, on the same grid: half an interval later, not a whole one.
  device.advance(DisplayLink::kInterval / 2);
  EXPECT_EQ(device.send("home").line, "ok");
  EXPECT_EQ(device.send("appearance light").line, R"(ok {"appearance":"light"})");
  EXPECT_EQ(device.send("launch").line, "ok");
  device.advance(DisplayLink::kInterval - DisplayLink::kInterval / 2 - 1ns);
  EXPECT_EQ(device.status()["frames"], 2);
  device.advance(1ns);
  EXPECT_EQ(device.status()["frames"], 3);
  EXPECT_EQ(device.status()["last_present_ns"], launched + 2 * DisplayLink::kInterval.count());
}

TEST(Device, LifecycleRequestsApplyOnlyWhereIOSWouldGiveThem) {
  DeviceHarness device;
  struct Step {
    const char* request;
    const char* reply;
    const char* state;
  };
  const Step steps[] = {
      {"activate", "error the app is not inactive (active)", "active"},
      {"launch", "error the app is already in the foreground (active)", "active"},
      {"resign", "ok", "inactive"},
      {"resign", "error the app is not active (inactive)", "inactive"},
      {"launch", "error the app is already in the foreground (inactive)", "inactive"},
      {"activate", "ok", "active"},
      {"resign", "ok", "inactive"},
      {"home", "ok", "background"},  // from inactive: no second willResignActive
      {"home", "error the app is already in the background", "background"},
      {"resign", "error the app is not active (background)", "background"},
      {"activate", "error the app is not inactive (background)", "background"},
      {"launch", "ok", "active"},
      {"home", "ok", "background"},
      {"launch", "ok", "active"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.request);
    EXPECT_EQ(device.send(step.request).line, step.reply);
    EXPECT_EQ(device.status()["state"], step.state);
  }
  const std::vector<std::string> expected = {
      "didBecomeActive state=0", "willResignActive",           "didBecomeActive state=0",
      "willResignActive",        "didEnterBackground state=2", "didBecomeActive state=0",
      "willResignActive",        "didEnterBackground state=2", "didBecomeActive state=0"};
  EXPECT_EQ(device.lines({"didBecome", "willResign", "didEnter"}), expected);
}

TEST(Device, TouchesAreDeliveredAndLimitedToElevenFingers) {
  DeviceHarness device;
  EXPECT_EQ(device.send("touch 10 20 0").line, "ok");
  EXPECT_EQ(device.send("touch 389.5 843.5 30").line, "ok");
  EXPECT_EQ(device.status()["touches"], 4);
  EXPECT_EQ(device.send("drag 10 10 300 700").line, "ok");
  EXPECT_EQ(device.status()["touches"], 4 + 12);  // began, ten moved, ended
  EXPECT_EQ(device.send("multitouch 15").line, R"(ok {"delivered":11})");
  EXPECT_EQ(device.status()["touches"], 16 + 22);
  EXPECT_EQ(device.send("multitouch 3").line, R"(ok {"delivered":3})");

  const char* outside[] = {"touch 390 10 0", "touch 10 844 0", "touch -1 10 0",
                           "drag 10 10 10 900"};
  for (const char* request : outside) {
    SCOPED_TRACE(request);
    EXPECT_EQ(device.send(request).line.rfind("error the point", 0), 0u);
  }
  EXPECT_EQ(device.status()["touches"], 38 + 6);

  const std::vector<std::string> touches = device.lines({"touches"});
  ASSERT_GE(touches.size(), 2u);
  EXPECT_EQ(touches[0], "touches 1:0");
  EXPECT_EQ(touches[1], "touches 1:2");
  // Eleven fingers down in one batch, the same eleven up in one batch.
  EXPECT_NE(std::find(touches.begin(), touches.end(),
                      "touches 4:0 5:0 6:0 7:0 8:0 9:0 10:0 11:0 12:0 13:0 14:0"),
            touches.end());

  // Wider in landscape.
  EXPECT_EQ(device.send("rotate landscape-left").line, "ok {}");
  device.advance(300ms);
  EXPECT_EQ(device.send("touch 800 10 0").line, "ok");
  EXPECT_EQ(device.send("home").line, "ok");
  EXPECT_EQ(device.send("touch 10 10 0").line,
            "error the app is in the background; touches reach only the active app");
}

TEST(Device, ATouchIsHeldForItsTimeOnTheClock) {
  DeviceHarness device;
  DeviceHarness::Pending held = device.start("touch 50 50 1000");
  device.advance(999ms);
  EXPECT_FALSE(*held.answer);
  EXPECT_EQ(device.lines({"touches"}), std::vector<std::string>{"touches 1:0"});
  device.advance(1ms);
  ASSERT_TRUE(*held.answer);
  EXPECT_EQ(held.answer->value().line, "ok");
  EXPECT_EQ(device.lines({"touches"}), (std::vector<std::string>{"touches 1:0", "touches 1:2"}));
}

TEST(Device, TouchesInProgressAreCancelledAsTheAppResignsOrTheScreenTurns) {
  struct Case {
    const char* what;
    const char* first;                  // a request answered before the gestures start, or nullptr
    std::vector<const char*> gestures;  // all in progress at once
    const char* interruption;           // or nullptr: `first` interrupts them as it goes on
    const char* restore;  // the request that makes the app active again, if one is needed
    // The callbacks from the cancel on: nothing of the gestures comes after it.
    std::vector<std::string> fromCancel;
  };
  const Case table[] = {
      {"home during a held touch",
       nullptr,
       {"touch 50 50 1000"},
       "home",
       "launch",
       {"touches 1:3", "willResignActive", "didEnterBackground state=2",
        "didBecomeActive state=0"}},
      {"resign during a drag",
       nullptr,
       {"drag 10 10 300 700"},
       "resign",
       "activate",
       {"touches 1:3", "willResignActive", "didBecomeActive state=0"}},
      {"rotate during a held touch",
       nullptr,
       {"touch 50 50 1000"},
       "rotate landscape-left",
       nullptr,
       {"touches 1:3", "viewWillTransitionToSize 844x390 orientation=1 insets=47,0,34,0 style=1",
        "viewDidTransitionToSize 844x390 orientation=3 insets=0,47,21,47 style=1"}},
      {"a held touch begun while the screen turns",
       "rotate landscape-left",
       {"touch 50 50 1000"},
       nullptr,
       nullptr,
       {"touches 1:3", "viewDidTransitionToSize 844x390 orientation=3 insets=0,47,21,47 style=1"}},
      {"home during two held touches: one batch",
       nullptr,
       {"touch 50 50 1000", "touch 60 60 1000"},
       "home",
       "launch",
       {"touches 1:3 2:3", "willResignActive", "didEnterBackground state=2",
        "didBecomeActive state=0"}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    DeviceHarness device;
    if (c.first != nullptr) {
      EXPECT_EQ(device.send(c.first).line.rfind("ok", 0), 0u);
    }
    std::vector<DeviceHarness::Pending> gestures;
    for (const char* g : c.gestures) gestures.push_back(device.start(g));
    device.advance(50ms);
    if (c.interruption != nullptr) {
      EXPECT_EQ(device.send(c.interruption).line.rfind("ok", 0), 0u);
    }
    device.advance(1s);
    // The gestures run to their end and answer as ever; they just deliver nothing more.
    for (const auto& g : gestures) {
      ASSERT_TRUE(*g.answer);
      EXPECT_EQ(g.answer->value().line, "ok");
    }
    if (c.restore != nullptr) {
      EXPECT_EQ(device.send(c.restore).line, "ok");
    }

    const std::vector<std::string> lines =
        device.lines({"touches", "will", "didEnter", "didBecome", "viewWill", "viewDid"});
    auto cancel = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.rfind("touches", 0) == 0 && line.find(":3") != std::string::npos;
    });
    ASSERT_NE(cancel, lines.end()) << "nothing was cancelled";
    EXPECT_EQ(std::vector<std::string>(cancel, lines.end()), c.fromCancel);
    // Every cancelled finger has been let go: all eleven can come down again.
    EXPECT_EQ(device.send("multitouch 11").line, R"(ok {"delivered":11})");
  }
}

TEST(Device, ATouchBegunWhileTheAppIsInactiveReachesNothing) {
  // Resigned, the app is still in the foreground, but something else holds the screen's input.
  DeviceHarness device;
  EXPECT_EQ(device.send("resign").line, "ok");
  for (const char* gesture : {"touch 50 50 100", "drag 10 10 300 700", "multitouch 3"}) {
    SCOPED_TRACE(gesture);
    EXPECT_EQ(device.send(gesture).line,
              "error the app is inactive; touches reach only the active app");
  }
  // Still a point off the screen is named as such first.
  EXPECT_EQ(device.send("touch 500 50 0").line.rfind("error the point (500, 50) is outside", 0),
            0u);
  EXPECT_EQ(device.send("home").line, "ok");
  EXPECT_EQ(device.send("launch").line, "ok");
  EXPECT_EQ(device.count("touches"), 0);
  EXPECT_EQ(device.status()["touches"], 0);
  // Active again, it takes them.
  EXPECT_EQ(device.send("touch 50 50 0").line, "ok");
  EXPECT_EQ(device.lines({"touches"}), (std::vector<std::string>{"touches 1:0", "touches 1:2"}));
}

TEST(Device, WithoutAWindowNothingIsPresentedAndNobodyIsTold) {
  DeviceHarness device({}, {.window = false, .launch = true});
  nlohmann::json s = device.status();
  EXPECT_EQ(s["state"], "active");
  EXPECT_EQ(s["frames"], 0);
  EXPECT_TRUE(s["first_frame_ms"].is_null());
  EXPECT_TRUE(s["last_present_ns"].is_null());
  EXPECT_EQ(s["screen_updates"], 0);
  EXPECT_EQ(s["notification_delegate_set"], false);
  EXPECT_EQ(device.send("screenshot").line, "error nothing has been presented yet");
  EXPECT_EQ(device.send("screenshot system-bars").line, "error nothing has been presented yet");
  // Without a window there is nobody to tell; the device still switches.
  EXPECT_EQ(device.send("appearance dark").line, R"(ok {"appearance":"dark"})");
  EXPECT_EQ(device.status()["screen_updates"], 0);
  EXPECT_EQ(device.send("touch 10 10 0").line, "ok");
  EXPECT_EQ(device.status()["touches"], 0);
}

// What a client on the socket at `path` is answered to "status\n", read in a child process that
// has become `nobody` when `stranger`; the device's loop runs meanwhile. Only system calls in
// the child: the test's process has other threads.
std::string askOverTheSocket(DeviceHarness& device, const std::string& path, bool stranger) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    if (stranger && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) _exit(4);
    // The device may have answered and closed already: no SIGPIPE for a late request.
    (void)!send(fd, "status\n", 7, MSG_NOSIGNAL);
    char reply[256];
    for (ssize_t n; (n = read(fd, reply, sizeof reply)) > 0;) {
      (void)!write(pipeFds[1], reply, static_cast<std::size_t>(n));
    }
    _exit(0);
  }
  close(pipeFds[1]);
  int status = 0;
  pid_t ended = 0;
  // The child's connection is served as the loop runs; ten seconds of real time at most.
  for (int i = 0; i < 10'000 && ended == 0; ++i) {
    device.runPending();
    ended = waitpid(child, &status, WNOHANG);
    if (ended == 0) usleep(1000);
  }
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    close(pipeFds[0]);
    return "no answer in 10 s";
  }
  std::string reply;
  char buffer[256];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
    reply.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return "the client failed: " + std::to_string(status);
  }
  return reply.substr(0, reply.find('\n'));
}

TEST(Device, OnlyTheOwnersUserIsServedOnTheSocket) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  test_support::ScratchFolder folder("sim-socket-test");
  DeviceConfig config;
  config.socketPath = folder.path() + "/device.sock";
  DeviceHarness device(config);
  // Open the way to the socket, so that only the peer check stands between.
  ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(config.socketPath.c_str(), 0666), 0);
  EXPECT_EQ(askOverTheSocket(device, config.socketPath, true).rfind("error permission denied", 0),
            0u);
  EXPECT_EQ(askOverTheSocket(device, config.socketPath, false).rfind("ok {", 0), 0u);
  EXPECT_EQ(device.status()["state"], "active");
}

TEST(Device, ASpawnTimeInTheClocksFutureIsABadSetting) {
  ManualClock clock;
  DeviceConfig config;
  config.spawnNs = clock.nowNs() + 1;
  try {
    DeviceHarness device(config, {.window = true, .launch = false});
    ADD_FAILURE() << "the device was made";
  } catch (const DeviceEnded& e) {
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.message, "IOSSIM_SPAWN_NS: " + std::to_string(clock.nowNs() + 1) +
                             " lies in the future of CLOCK_MONOTONIC");
  }
}

}  // namespace
}  // namespace sim::test
