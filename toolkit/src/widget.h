// The base of everything a window shows.
//
// Widgets are never drawn directly: refresh() marks one changed and the next frame draws it.
// A widget knows its theme, fonts and window only through its host, from setContent on.
#pragma once

#include <vector>

#include "frame_builder.h"
#include "geometry.h"
#include "types.h"
#include "widget_host.h"

namespace sprig {

class Widget {
 public:
  Widget() = default;
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;
  virtual ~Widget() = default;

  // Relative to the window's canvas, in units.
  Position position() const { return position_; }
  Size size() const { return size_; }
  void move(Position position) { position_ = position; }
  // Lays the widget out again when the size changes.
  void resize(Size size);

  // The smallest size that shows the widget whole.
  virtual Size minSize() = 0;

  // Re-applies the theme in force: the drawn parts first, then the layout at the current size.
  void applyTheme();

  // Drawn again on the next frame.
  void refresh();

  virtual void draw(FrameBuilder& frame) = 0;

  // The widget leaves the screen: every texture it holds goes into `releases`.
  virtual void releaseDrawing(std::vector<DrawList::TextureId>& releases) { (void)releases; }

  void setHost(WidgetHost* host);

 protected:
  WidgetHost* host() const { return host_; }
  // Places the widget's parts within its current size.
  virtual void layout() {}
  // What was drawn is stale: the theme or the widget's state changed.
  virtual void discardDrawing() {}

 private:
  WidgetHost* host_ = nullptr;
  Position position_;
  Size size_;
};

}  // namespace sprig
