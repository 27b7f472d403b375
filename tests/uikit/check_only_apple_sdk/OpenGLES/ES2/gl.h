// Check-only stand-in, never built into anything (see ../../README.md): the OpenGL ES 2.0
// types, functions and constants platform/uikit uses, as <OpenGLES/ES2/gl.h> declares them.
#pragma once

#include <stdint.h>

typedef uint32_t GLenum;
typedef int32_t GLint;
typedef int32_t GLsizei;
typedef uint32_t GLuint;

#define GL_FRAMEBUFFER 0x8D40
#define GL_RENDERBUFFER 0x8D41
#define GL_RENDERBUFFER_WIDTH 0x8D42
#define GL_RENDERBUFFER_HEIGHT 0x8D43
#define GL_COLOR_ATTACHMENT0 0x8CE0
#define GL_FRAMEBUFFER_COMPLETE 0x8CD5

#ifdef __cplusplus
extern "C" {
#endif

void glGenFramebuffers(GLsizei n, GLuint* framebuffers);
void glGenRenderbuffers(GLsizei n, GLuint* renderbuffers);
void glBindFramebuffer(GLenum target, GLuint framebuffer);
void glBindRenderbuffer(GLenum target, GLuint renderbuffer);
void glFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget,
                               GLuint renderbuffer);
void glGetRenderbufferParameteriv(GLenum target, GLenum pname, GLint* params);
GLenum glCheckFramebufferStatus(GLenum target);
void glFinish(void);

#ifdef __cplusplus
}
#endif
