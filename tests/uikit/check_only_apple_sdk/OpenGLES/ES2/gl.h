// Check-only stand-in, never built into anything (see ../../README.md): the OpenGL ES 2.0
// types, functions and constants platform/uikit and the toolkit's iOS shell use, as
// <OpenGLES/ES2/gl.h> declares them (the values are those OpenGL ES 2.0 defines).
#pragma once

#include <OpenGLES/OpenGLESAvailability.h>
#include <stdint.h>

typedef uint32_t GLbitfield;
typedef uint8_t GLboolean;
typedef char GLchar;
typedef float GLclampf;
typedef uint32_t GLenum;
typedef float GLfloat;
typedef int32_t GLint;
typedef int32_t GLsizei;
typedef uint32_t GLuint;
typedef void GLvoid;

#define GL_FRAMEBUFFER 0x8D40
#define GL_RENDERBUFFER 0x8D41
#define GL_RENDERBUFFER_WIDTH 0x8D42
#define GL_RENDERBUFFER_HEIGHT 0x8D43
#define GL_COLOR_ATTACHMENT0 0x8CE0
#define GL_FRAMEBUFFER_COMPLETE 0x8CD5
#define GL_FALSE 0
#define GL_ONE 1
#define GL_TRIANGLE_STRIP 0x0005
#define GL_ONE_MINUS_SRC_ALPHA 0x0303
#define GL_DEPTH_TEST 0x0B71
#define GL_BLEND 0x0BE2
#define GL_SCISSOR_TEST 0x0C11
#define GL_UNPACK_ALIGNMENT 0x0CF5
#define GL_TEXTURE_2D 0x0DE1
#define GL_UNSIGNED_BYTE 0x1401
#define GL_FLOAT 0x1406
#define GL_RGBA 0x1908
#define GL_LINEAR 0x2601
#define GL_TEXTURE_MAG_FILTER 0x2800
#define GL_TEXTURE_MIN_FILTER 0x2801
#define GL_TEXTURE_WRAP_S 0x2802
#define GL_TEXTURE_WRAP_T 0x2803
#define GL_COLOR_BUFFER_BIT 0x00004000
#define GL_CLAMP_TO_EDGE 0x812F
#define GL_TEXTURE0 0x84C0
#define GL_FRAGMENT_SHADER 0x8B30
#define GL_VERTEX_SHADER 0x8B31
#define GL_COMPILE_STATUS 0x8B81
#define GL_LINK_STATUS 0x8B82

#ifdef __cplusplus
extern "C" {
#endif

void glGenFramebuffers(GLsizei n, GLuint* framebuffers) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glGenRenderbuffers(GLsizei n, GLuint* renderbuffers) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glBindFramebuffer(GLenum target, GLuint framebuffer) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glBindRenderbuffer(GLenum target, GLuint renderbuffer) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget,
                               GLuint renderbuffer) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glGetRenderbufferParameteriv(GLenum target, GLenum pname, GLint* params) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
GLenum glCheckFramebufferStatus(GLenum target) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glActiveTexture(GLenum texture) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glAttachShader(GLuint program, GLuint shader) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glBindTexture(GLenum target, GLuint texture) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glBlendFunc(GLenum sfactor, GLenum dfactor) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glClear(GLbitfield mask) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glCompileShader(GLuint shader) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
GLuint glCreateProgram(void) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
GLuint glCreateShader(GLenum type) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glDeleteProgram(GLuint program) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glDeleteShader(GLuint shader) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glDeleteTextures(GLsizei n, const GLuint* textures) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glDisable(GLenum cap) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glDisableVertexAttribArray(GLuint index) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glDrawArrays(GLenum mode, GLint first, GLsizei count) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glEnable(GLenum cap) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glEnableVertexAttribArray(GLuint index) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glFinish(void) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glGenTextures(GLsizei n, GLuint* textures) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
int glGetAttribLocation(GLuint program, const GLchar* name) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glGetProgramiv(GLuint program, GLenum pname, GLint* params) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glGetShaderInfoLog(GLuint shader, GLsizei bufsize, GLsizei* length, GLchar* infolog) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glGetShaderiv(GLuint shader, GLenum pname, GLint* params) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
int glGetUniformLocation(GLuint program, const GLchar* name) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glLinkProgram(GLuint program) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glPixelStorei(GLenum pname, GLint param) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid* pixels) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glTexParameteri(GLenum target, GLenum pname, GLint param) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glUniform1i(GLint location, GLint x) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glUniform2f(GLint location, GLfloat x, GLfloat y) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glUseProgram(GLuint program) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glVertexAttribPointer(GLuint indx, GLint size, GLenum type, GLboolean normalized,
                           GLsizei stride, const GLvoid* ptr) SPRIG_CHECK_ONLY_GLES_DEPRECATED;
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) SPRIG_CHECK_ONLY_GLES_DEPRECATED;

#ifdef __cplusplus
}
#endif
