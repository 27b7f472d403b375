// The rule iOS enforces on GL: an app that submits GL work while it is in the background is
// ended. The GL entry points that submit work are defined in this library, so the app's calls
// reach them first; they check the rule and forward to the GL library's own functions.
#pragma once

#include <GLES2/gl2.h>

namespace sim::gl {

// Set by the device as the app enters and leaves the background.
void setBackground(bool background);

// The device's own GL calls go straight to the GL library, never through the guard.
void realFinish();
void realReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                    void* pixels);
// What showing the screen in a window takes; it also runs while the app is in the background.
void realClear(GLbitfield mask);
void realDrawArrays(GLenum mode, GLint first, GLsizei count);
void realTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                    GLint border, GLenum format, GLenum type, const void* pixels);

// Ends the app, as iOS does, when `function` is called in the background.
void check(const char* function);
// The GL library's definition of `name`, found past ours.
void* realFunction(const char* name);

// Referenced by the device so that a static link always carries the guard's definitions.
void linkGuard();

}  // namespace sim::gl
