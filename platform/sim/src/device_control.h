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
// Owned by the device, its host; runs on its main thread, as the control server hands requests
// over.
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
#include "app_lifecycle.h"
#include "sim/control_command.h"
#include "sim/control_reply.h"
#include "sim/device_status.h"
#include "system_bars.h"

namespace sim {

struct DeviceConfig;
class NotificationCenter;
class Screen;
class TouchSynthesizer;

// What the device counted since it started, on its clock.
struct DeviceCounters {
  std::uint64_t frames = 0;
  std::optional<std::int64_t> firstPresentNs, lastPresentNs;
  // When the app was last told of a trait change, and of a completed size transition.
  std::optional<std::int64_t> lastTraitChangeNs, lastTransitionEndNs;
  std::uint64_t screenUpdates = 0;
  std::uint64_t touchesDelivered = 0;
};

// The frame last presented: its number among the frames, and how the screen was held and
// which appearance was in force as it was shown, which the system's bars over it follow.
struct PresentedFrame {
  std::uint64_t number = 0;  // 0: none yet
  DeviceOrientation orientation = DeviceOrientation::Portrait;
  Appearance appearance = Appearance::Light;
};

class ControlDispatch {
 public:
  // What the requests act on and report: the device, through its parts.
  class Host {
   public:
    virtual const DeviceConfig& config() const = 0;
    // When the process started, on the device's clock.
    virtual std::int64_t startNs() const = 0;
    virtual const DeviceCounters& counters() const = 0;
    virtual const PresentedFrame& presentedFrame() const = 0;
    virtual ios::ApplicationState state() const = 0;
    // Moves the app's life on, or says why its state does not allow that.
    virtual std::optional<std::string> request(AppLifecycle::Request request) = 0;
    virtual Appearance appearance() const = 0;
    virtual void setAppearance(Appearance appearance) = 0;
    virtual const Screen& screen() const = 0;
    // Starts a turn to `to` unless the screen faces there already, or says why it may not.
    virtual std::optional<std::string> rotate(DeviceOrientation to) = 0;
    [[noreturn]] virtual void exitProcess() = 0;
    virtual TouchSynthesizer& touches() = 0;
    // Why no touch may begin now, or nothing when one may.
    virtual std::optional<std::string> touchRefusal() const = 0;
    // Null until the device is launched.
    virtual DisplaySurface* surface() const = 0;
    virtual const NotificationCenter& notificationCenter() const = 0;

   protected:
    ~Host() = default;
  };

  explicit ControlDispatch(Host& host) : host_(host) {}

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
  // To the foreground, active, from any state; asked to wait, answered once the screen shows
  // the app as it now is.
  void foreground(const command::Foreground& request, const Reply& reply);
  // Why a gesture at `points` may not begin: one outside the screen, or an app that takes no
  // touches now.
  std::optional<std::string> gestureRefusal(
      std::initializer_list<std::pair<double, double>> points) const;
  void screenshot(const command::Screenshot& request, const ControlServer::Reply& reply);
  // The copies of the last presented frame; throw std::bad_alloc.
  std::shared_ptr<const ScreenFrame> plainShot();
  std::shared_ptr<const ScreenFrame> shotWithBars();
  DeviceStatus status() const;

  Host& host_;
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
