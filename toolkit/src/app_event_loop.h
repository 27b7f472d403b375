// The event loop of one app: lifecycle stages, screen updates, touches, theme changes and
// frames. It owns all of the app's state once it runs.
//
// run() is a thin blocking wrapper around the steps below, which tests drive one by one on a
// manual clock: handleEvents(), then fireDueTimers(now), sleeping until nextDeadline() or the
// next post.
//
// It knows the app whose state it owns only as its `Host`.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "event_queue.h"
#include "frame_requests.h"
#include "notice_slot.h"
#include "runtime.h"
#include "touch_tracker.h"

namespace sprig {

class TextEngine;
class Theme;
class Window;

class AppEventLoop final : public EventLoop {
 public:
  // What the loop asks of the app whose state it owns.
  class Host {
   public:
    // `listener` is called whenever the theme has been selected again.
    virtual void addSettingsListener(std::function<void()> listener) = 0;
    virtual void setSystemVariant(Variant variant) = 0;
    virtual void selectTheme() = 0;
    virtual const Theme& theme() const = 0;
    virtual TextEngine& textEngine() = 0;
    virtual const std::vector<std::unique_ptr<Window>>& windows() const = 0;
    virtual Window* shownWindow() const = 0;

   protected:
    ~Host() = default;
  };

  // Registers itself with `host` as a settings listener.
  explicit AppEventLoop(Host& host);

  void post(Event event) override;
  void run(FramePresenter& presenter, const Clock& clock) override;
  void stop() override;

  // Where frames go and what time it is; run() does this itself.
  void bind(FramePresenter& presenter, const Clock& clock);
  // Handles every event posted so far, in order, and the settings-change notices they cause.
  void handleEvents();
  // When the loop must next wake up on its own; nothing when it is idle.
  std::optional<std::chrono::nanoseconds> nextDeadline() const { return requests_.deadline(); }
  // Makes a due frame request: a frame is drawn if the app can draw and something changed.
  void fireDueTimers(std::chrono::nanoseconds now);

  // The shown window's content was refreshed: a frame is wanted.
  void contentRefreshed();

  Stage stage() const { return stage_; }
  // The app can draw while it is on screen: the drawing context follows from the stage.
  bool hasDrawingContext() const { return isVisible(stage_); }
  // The appearance the last screen update reported; nothing before the first one.
  std::optional<Variant> lastReportedVariant() const { return lastReportedVariant_; }
  float scale() const { return scale_; }
  std::size_t activeTouches() const { return touches_.active(); }

 private:
  void handle(const StageEvent& event);
  void handle(const ScreenUpdate& update);
  void handle(const TouchEvent& touch);
  void takeSettingsNotices();
  void applyThemeChange();
  void refreshShownContent();
  void drawFrame();

  Host& host_;
  EventQueue queue_;
  // Settings-change notices come this way, apart from the events.
  NoticeSlot settingsChanged_;
  std::atomic<bool> stopped_{false};

  FramePresenter* presenter_ = nullptr;
  const Clock* clock_;
  FrameRequests requests_;
  bool changed_ = false;  // since the last frame

  Stage stage_ = Stage::Dead;
  std::optional<ScreenUpdate> screen_;
  std::optional<Variant> lastReportedVariant_;
  float scale_;
  TouchTracker touches_;
  DrawList::TextureId lastTexture_ = 0;
};

}  // namespace sprig
