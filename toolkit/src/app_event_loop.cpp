#include "app_event_loop.h"

#include <string>
#include <utility>

#include "error_log.h"
#include "screen_geometry.h"
#include "text/text_engine.h"
#include "theme.h"
#include "window.h"

namespace sprig {
namespace {

bool isKnown(Stage stage) {
  switch (stage) {
    case Stage::Dead:
    case Stage::Alive:
    case Stage::Visible:
    case Stage::Focused:
      return true;
  }
  return false;
}

}  // namespace

AppEventLoop::AppEventLoop(Host& host)
    : host_(host),
      settingsChanged_([this] { queue_.wake(); }),
      clock_(&steadyClock()),
      scale_(kInitialCanvasScale) {
  host_.addSettingsListener([this] { settingsChanged_.notify(); });
}

void AppEventLoop::post(Event event) { queue_.push(std::move(event)); }

void AppEventLoop::stop() {
  stopped_.store(true);
  queue_.wake();
}

void AppEventLoop::bind(FramePresenter& presenter, const Clock& clock) {
  presenter_ = &presenter;
  clock_ = &clock;
}

void AppEventLoop::run(FramePresenter& presenter, const Clock& clock) {
  bind(presenter, clock);
  while (!stopped_.load()) {
    handleEvents();
    fireDueTimers(clock.now());
    if (stopped_.load()) break;
    // Asleep until the next frame request or the next post; an idle loop has no deadline.
    std::optional<std::chrono::nanoseconds> timeout;
    if (const auto deadline = nextDeadline()) {
      timeout = *deadline - clock.now();
      if (*timeout <= std::chrono::nanoseconds::zero()) continue;
    }
    queue_.wait(timeout);
  }
}

void AppEventLoop::handleEvents() {
  takeSettingsNotices();
  for (Event& event : queue_.takeAll()) {
    std::visit([this](const auto& e) { handle(e); }, event);
    takeSettingsNotices();
  }
}

void AppEventLoop::takeSettingsNotices() {
  if (settingsChanged_.take()) applyThemeChange();
}

void AppEventLoop::handle(const StageEvent& event) {
  if (!isKnown(event.stage)) {
    logError("Unknown lifecycle stage ignored:", std::to_string(static_cast<int>(event.stage)));
    return;
  }
  if (event.stage == stage_) return;
  const bool wasVisible = isVisible(stage_);
  stage_ = event.stage;
  // Crossing Focused either way changes nothing on screen.
  if (!wasVisible && isVisible(stage_)) {
    // First: the presenter shows no frame composed before this stage was handled.
    if (presenter_ != nullptr) presenter_->takeContext();
    // Asked for before the refresh asks for one of its own, which waits out the interval.
    requests_.requestNow(clock_->now());
    refreshShownContent();
  }
}

void AppEventLoop::handle(const ScreenUpdate& update) {
  if (update.widthPx <= 0) return;
  screen_ = update;
  const Variant variant = update.dark ? Variant::Dark : Variant::Light;
  // The first report always selects the theme, even of the variant already in force.
  if (variant != lastReportedVariant_) {
    host_.setSystemVariant(variant);
    host_.selectTheme();
  }
  lastReportedVariant_ = variant;
  scale_ = canvasScale(densityOf(update));
  // Every update redraws one frame; the new layout is applied when that frame is drawn.
  refreshShownContent();
}

void AppEventLoop::handle(const TouchEvent& touch) { touches_.handle(touch); }

void AppEventLoop::applyThemeChange() {
  host_.textEngine().clearCaches();
  for (const auto& window : host_.windows()) window->applyTheme();
}

void AppEventLoop::refreshShownContent() {
  if (Window* window = host_.shownWindow()) window->refreshContent();
}

void AppEventLoop::contentRefreshed() {
  changed_ = true;
  requests_.request(clock_->now());
}

void AppEventLoop::fireDueTimers(std::chrono::nanoseconds now) {
  if (!requests_.fire(now)) return;
  if (!hasDrawingContext()) return;
  Window* window = host_.shownWindow();
  const bool releases = window != nullptr && window->hasPendingReleases();
  if (!changed_ && !releases) return;
  drawFrame();
}

void AppEventLoop::drawFrame() {
  // Nothing to draw on until the screen has said how large it is; the update that says so
  // refreshes the content and so brings the frame.
  if (!screen_ || presenter_ == nullptr) return;
  changed_ = false;

  DrawList frame;
  frame.widthPx = screen_->widthPx;
  frame.heightPx = screen_->heightPx;
  frame.clear = host_.theme().color(theme_name::kBackground);
  if (Window* window = host_.shownWindow()) {
    window->layoutIfChanged(frameSize(screen_->widthPx, screen_->heightPx, scale_),
                            safeArea(*screen_, scale_));
    FrameBuilder builder(frame, scale_, lastTexture_);
    window->draw(builder);
  }
  presenter_->present(frame);
}

}  // namespace sprig
