// The OpenGL ES 2 declarations, from where the system keeps them: Apple's OpenGLES framework,
// or the Khronos header layout everywhere else. The shell's only system-dependent include.
#pragma once

#if defined(__APPLE__)
#include <OpenGLES/ES2/gl.h>
#else
#include <GLES2/gl2.h>
#endif
