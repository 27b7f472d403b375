#include "gl_view.h"

#include "display_surface.h"

namespace sim {

int GLView::drawableWidth() const { return host_.surface() ? host_.surface()->width() : 0; }

int GLView::drawableHeight() const { return host_.surface() ? host_.surface()->height() : 0; }

bool GLView::presentRenderbuffer() { return host_.present(); }

}  // namespace sim
