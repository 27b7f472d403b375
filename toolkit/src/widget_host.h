// What a widget needs from the window that holds it.
#pragma once

namespace sprig {

class Theme;
class TextEngine;
class Widget;

class WidgetHost {
 public:
  virtual const Theme& theme() const = 0;
  virtual TextEngine& textEngine() = 0;
  // The widget wants to be drawn again on the next frame.
  virtual void widgetRefreshed(Widget& widget) = 0;

 protected:
  ~WidgetHost() = default;
};

}  // namespace sprig
