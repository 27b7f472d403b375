// The device's one entrance for requests, and what each is answered: a line from the control
// socket is parsed, a command from the window's keys comes as it is; either is dispatched by an
// exhaustive visit, run through the device's parts, and replied to once, with the protocol's
// reply for it (sim/control_reply.h): at once, when its gesture is over, or, asked to wait,
// when the screen shows what it did. The status record is filled in here.
//
// Screenshot readers of the same presented frame share one copy of it, held only while any of
// them is still being sent; so do the readers of it with the system's bars, a copy of their own
// with the bars of the frame's orientation and appearance blended in. The bars are drawn once
// for each orientation and appearance in turn, not once per screenshot. A copy there is no
// memory for is refused with an error, and the device goes on.
//
// Owned by the device; runs on its main thread, as the control server hands requests over.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control_server.h"
#include "display_surface.h"
#include "sim/control_command.h"
#include "sim/control_reply.h"
#include "sim/device_status.h"
#include "system_bars.h"

namespace sim {

class Device;

class ControlDispatch {
 public:
  explicit ControlDispatch(Device& device) : device_(device) {}

  // One request line, without its '\n'.
  void handle(const std::string& line, ControlServer::Reply reply);
  void handle(const command::Command& command, ControlServer::Reply reply);

  // What a wait for the screen hears of: a frame presented, a turn ended, the app in the
  // background (which shows nothing more).
  void presented() { answerShown(); }
  void transitionEnded();
  void enteredBackground() { answerShown(); }

 private:
  using Reply = std::function<void(const reply::Reply&)>;
  void execute(const command::Command& command, const Reply& reply,
               const ControlServer::Reply& rawReply);
  // `answer` through `reply` once the screen shows what was done: after the next frame, or
  // with `turn` after the first frame once the turn has ended.
  void replyWhenShown(reply::Reply answer, const Reply& reply, bool turn);
  void answerShown();
  // Why a gesture at `points` may not begin: one outside the screen, or an app that takes no
  // touches now.
  std::optional<std::string> gestureRefusal(
      std::initializer_list<std::pair<double, double>> points) const;
  void screenshot(const command::Screenshot& request, const ControlServer::Reply& reply);
  // The copies of the last presented frame; throw std::bad_alloc.
  std::shared_ptr<const ScreenFrame> plainShot();
  std::shared_ptr<const ScreenFrame> shotWithBars();
  DeviceStatus status() const;

  Device& device_;
  // A copy of a frame screenshots are being sent of, while any is, and the present that
  // showed it.
  struct Shared {
    std::weak_ptr<const ScreenFrame> pixels;
    std::uint64_t frame = 0;
  };
  Shared plain_, withBars_;
  // Replies waiting for the screen: sent once `frames` have been presented (for a turn, once it
  // has ended and a frame of the new shape has been presented).
  struct Awaited {
    Reply reply;
    reply::Reply answer;
    bool turn = false;
    std::uint64_t frames = 0;
  };
  std::vector<Awaited> awaited_;
  // The system's bars last drawn, and for what.
  SystemBarsOverlay bars_;
  bool barsDrawn_ = false, barsLandscape_ = false;
  Appearance barsAppearance_ = Appearance::Light;
};

}  // namespace sim
