#include "app_lifecycle.h"

namespace sim {

using State = ios::ApplicationState;

AppState appState(State s) {
  switch (s) {
    case State::Active:
      return AppState::Active;
    case State::Inactive:
      return AppState::Inactive;
    case State::Background:
      break;
  }
  return AppState::Background;
}

namespace {

std::string name(State s) { return std::string(wordOf(appState(s))); }

}  // namespace

void AppLifecycle::finishLaunching(const Perform& perform) {
  state_ = State::Inactive;
  perform(Step::DidFinishLaunching);
  perform(Step::StartDisplayLink);
  becomeActive(perform);
}

std::optional<std::string> AppLifecycle::refusal(Request r) const {
  switch (r) {
    case Request::Home:
      if (state_ == State::Background) return "the app is already in the background";
      break;
    case Request::Launch:
      if (state_ != State::Background) {
        return std::string("the app is already in the foreground (") + name(state_) + ")";
      }
      break;
    case Request::Resign:
      if (state_ != State::Active) {
        return std::string("the app is not active (") + name(state_) + ")";
      }
      break;
    case Request::Activate:
      if (state_ != State::Inactive) {
        return std::string("the app is not inactive (") + name(state_) + ")";
      }
      break;
    case Request::Terminate:
      break;
  }
  return std::nullopt;
}

std::optional<std::string> AppLifecycle::request(Request r, const Perform& perform) {
  if (auto refused = refusal(r)) return refused;
  switch (r) {
    case Request::Home:
      enterBackground(perform);
      break;
    case Request::Launch:
      enterForeground(perform);
      break;
    case Request::Resign:
      resignActive(perform);
      break;
    case Request::Activate:
      becomeActive(perform);
      break;
    case Request::Terminate:
      perform(Step::WillTerminate);
      break;
  }
  return std::nullopt;
}

void AppLifecycle::becomeActive(const Perform& perform) {
  state_ = State::Active;
  perform(Step::DidBecomeActive);
}

void AppLifecycle::resignActive(const Perform& perform) {
  // The app takes no touches once it is no longer active: those in progress end first.
  perform(Step::CancelTouches);
  perform(Step::WillResignActive);
  state_ = State::Inactive;
}

void AppLifecycle::enterBackground(const Perform& perform) {
  // No touch begins while the app is inactive: those in progress ended as it resigned.
  if (state_ == State::Active) resignActive(perform);
  perform(Step::StopDisplayLink);
  state_ = State::Background;
  perform(Step::ShowHomeScreen);
  perform(Step::ForbidGL);
  perform(Step::DidEnterBackground);
}

void AppLifecycle::enterForeground(const Perform& perform) {
  state_ = State::Inactive;
  perform(Step::AllowGL);
  perform(Step::ShowLastFrame);
  perform(Step::StartDisplayLink);
  becomeActive(perform);
}

}  // namespace sim
