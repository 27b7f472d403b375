#include "widget.h"

namespace sprig {

void Widget::resize(Size size) {
  if (size == size_) return;
  size_ = size;
  layout();
}

void Widget::applyTheme() {
  discardDrawing();
  layout();
}

void Widget::refresh() {
  discardDrawing();
  if (host_ != nullptr) host_->widgetRefreshed(*this);
}

void Widget::setHost(WidgetHost* host) {
  host_ = host;
  layout();
}

}  // namespace sprig
