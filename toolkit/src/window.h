// A top-level window: a title that is never drawn on this platform, and one content widget
// that is given the window's whole content area. It knows the app that holds it only as its
// `Host`.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame_builder.h"
#include "geometry.h"
#include "widget.h"
#include "widget_host.h"

namespace sprig {

class App;
class TextEngine;
class Theme;

class Window final : public WidgetHost {
 public:
  // What a window asks of the app that holds it.
  class Host {
   public:
    // The app as the shell runs it.
    virtual App& app() = 0;
    virtual const Theme& theme() const = 0;
    virtual TextEngine& textEngine() = 0;
    // `window` becomes the one on screen.
    virtual void showWindow(Window& window) = 0;
    // Something in `window`'s content wants to be drawn again.
    virtual void contentRefreshed(Window& window) = 0;

   protected:
    ~Host() = default;
  };

  Window(Host& host, std::string title);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  App& app() const { return host_.app(); }
  const std::string& title() const { return title_; }
  Widget& content() const { return *content_; }
  // `content` replaces whatever the window held; the window does not own it.
  void setContent(Widget& content);

  // The window becomes the one on screen; its content is refreshed to be drawn.
  void show();

  // A theme change: re-themes the content and refreshes it.
  void applyTheme();
  void refreshContent() { content_->refresh(); }

  // Lays the content out into `safeArea`, inset by the padding, but only when its minimum size,
  // the frame size or the safe area changed since the last time. The window never grows to fit
  // the content.
  void layoutIfChanged(Size frame, Rect safeArea);

  // Textures of content that left the window wait here for the next frame to release them.
  bool hasPendingReleases() const { return !pendingReleases_.empty(); }
  void draw(FrameBuilder& frame);

  const Theme& theme() const override;
  TextEngine& textEngine() override;
  void widgetRefreshed(Widget& widget) override;

 private:
  // What the content was last laid out for. A rotation of a square screen keeps the frame size
  // and moves only the safe area.
  struct LaidOut {
    Size frame, minSize;
    Rect safeArea;
    friend bool operator==(const LaidOut&, const LaidOut&) = default;
  };

  Host& host_;
  std::string title_;
  std::unique_ptr<Widget> placeholder_;
  Widget* content_;
  std::optional<LaidOut> laidOut_;
  std::vector<DrawList::TextureId> pendingReleases_;
};

}  // namespace sprig
