// The application's life as a table: from each state, each request is refused with its message
// or carries out its steps in order, each seeing the state the app is in at that moment.
#include "app_lifecycle.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace sim {
namespace {

using Request = AppLifecycle::Request;
using State = ios::ApplicationState;
using Step = AppLifecycle::Step;

const char* stepName(Step s) {
  switch (s) {
    case Step::DidFinishLaunching:
      return "didFinishLaunching";
    case Step::DidBecomeActive:
      return "didBecomeActive";
    case Step::WillResignActive:
      return "willResignActive";
    case Step::DidEnterBackground:
      return "didEnterBackground";
    case Step::WillTerminate:
      return "willTerminate";
    case Step::CancelTouches:
      return "cancelTouches";
    case Step::StartDisplayLink:
      return "startDisplayLink";
    case Step::StopDisplayLink:
      return "stopDisplayLink";
    case Step::ShowHomeScreen:
      return "showHomeScreen";
    case Step::ShowLastFrame:
      return "showLastFrame";
    case Step::ForbidGL:
      return "forbidGL";
    case Step::AllowGL:
      break;
  }
  return "allowGL";
}

const char* requestName(Request r) {
  switch (r) {
    case Request::Home:
      return "home";
    case Request::Launch:
      return "launch";
    case Request::Resign:
      return "resign";
    case Request::Activate:
      return "activate";
    case Request::Terminate:
      break;
  }
  return "terminate";
}

// Records "step@state" for each step, the state as the step sees it.
struct Recorder {
  explicit Recorder(const AppLifecycle& l) : life(&l) {}
  const AppLifecycle* life;
  std::string steps;
  AppLifecycle::Perform perform() {
    return [this](Step s) {
      if (!steps.empty()) steps += " ";
      steps += std::string(stepName(s)) + "@" + std::string(wordOf(appState(life->state())));
    };
  }
};

// A launched app brought into `state` by requests.
void reach(AppLifecycle& life, State state) {
  life.finishLaunching([](Step) {});
  if (state == State::Inactive) {
    ASSERT_FALSE(life.request(Request::Resign, [](Step) {}));
  }
  if (state == State::Background) {
    ASSERT_FALSE(life.request(Request::Home, [](Step) {}));
  }
  ASSERT_EQ(life.state(), state);
}

TEST(AppLifecycle, TheLaunchFinishesThenTheAppBecomesActive) {
  AppLifecycle life;
  EXPECT_EQ(life.state(), State::Inactive);
  Recorder r(life);
  life.finishLaunching(r.perform());
  EXPECT_EQ(r.steps,
            "didFinishLaunching@inactive startDisplayLink@inactive didBecomeActive@active");
  EXPECT_EQ(life.state(), State::Active);
}

struct Case {
  State from;
  Request request;
  std::optional<std::string> refusal;  // or the steps:
  std::string steps;
  State to;
};

TEST(AppLifecycle, EachRequestFromEachState) {
  const std::vector<Case> cases = {
      {State::Active, Request::Home, std::nullopt,
       "cancelTouches@active willResignActive@active stopDisplayLink@inactive "
       "showHomeScreen@background forbidGL@background didEnterBackground@background",
       State::Background},
      {State::Inactive, Request::Home, std::nullopt,
       "stopDisplayLink@inactive showHomeScreen@background forbidGL@background "
       "didEnterBackground@background",
       State::Background},
      {State::Background, Request::Home, "the app is already in the background", "",
       State::Background},

      {State::Active, Request::Launch, "the app is already in the foreground (active)", "",
       State::Active},
      {State::Inactive, Request::Launch, "the app is already in the foreground (inactive)", "",
       State::Inactive},
      {State::Background, Request::Launch, std::nullopt,
       "allowGL@inactive showLastFrame@inactive startDisplayLink@inactive "
       "didBecomeActive@active",
       State::Active},

      {State::Active, Request::Resign, std::nullopt, "cancelTouches@active willResignActive@active",
       State::Inactive},
      {State::Inactive, Request::Resign, "the app is not active (inactive)", "", State::Inactive},
      {State::Background, Request::Resign, "the app is not active (background)", "",
       State::Background},

      {State::Active, Request::Activate, "the app is not inactive (active)", "", State::Active},
      {State::Inactive, Request::Activate, std::nullopt, "didBecomeActive@active", State::Active},
      {State::Background, Request::Activate, "the app is not inactive (background)", "",
       State::Background},

      // Told in any state; the process ends after it, so the state stays.
      {State::Active, Request::Terminate, std::nullopt, "willTerminate@active", State::Active},
      {State::Inactive, Request::Terminate, std::nullopt, "willTerminate@inactive",
       State::Inactive},
      {State::Background, Request::Terminate, std::nullopt, "willTerminate@background",
       State::Background},
  };
  for (const Case& c : cases) {
    AppLifecycle life;
    reach(life, c.from);
    SCOPED_TRACE(std::string(requestName(c.request)) + " from " +
                 std::string(wordOf(appState(c.from))));
    Recorder r(life);
    EXPECT_EQ(life.request(c.request, r.perform()), c.refusal);
    EXPECT_EQ(r.steps, c.steps);
    EXPECT_EQ(life.state(), c.to);
  }
}

}  // namespace
}  // namespace sim
