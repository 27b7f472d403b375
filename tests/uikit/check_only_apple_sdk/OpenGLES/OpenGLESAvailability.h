// Check-only stand-in, never built into anything (see ../README.md): OpenGL ES, and the layer
// that shows it, are deprecated since iOS 12.0 (Apple's OpenGL ES documentation); defining
// GLES_SILENCE_DEPRECATION before the headers keeps a use from warning, as Apple's SDK does.
#pragma once

#ifdef GLES_SILENCE_DEPRECATION
#define SPRIG_CHECK_ONLY_GLES_DEPRECATED __attribute__((availability(ios, introduced = 2.0)))
#else
#define SPRIG_CHECK_ONLY_GLES_DEPRECATED \
  __attribute__((availability(ios, introduced = 2.0, deprecated = 12.0, \
                              message = "OpenGL ES is deprecated: define GLES_SILENCE_DEPRECATION to silence this")))
#endif
