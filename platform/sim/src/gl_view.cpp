#include "gl_view.h"

#include "device.h"

namespace sim {

int GLView::drawableWidth() const { return device_.surface() ? device_.surface()->width() : 0; }

int GLView::drawableHeight() const { return device_.surface() ? device_.surface()->height() : 0; }

bool GLView::presentRenderbuffer() { return device_.present(); }

}  // namespace sim
