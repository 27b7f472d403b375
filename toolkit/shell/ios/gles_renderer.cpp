/*
 * Draws a DrawList with OpenGL ES 2 as textured quads over a cleared background. prepare compiles
 * and links one shader program on first use and caches its attribute and uniform locations.
 * execute uploads images into textures kept in a map by texture id, clears, draws each quad as a
 * triangle strip with premultiplied-alpha blending, and then deletes the textures the frame
 * releases; release deletes and forgets textures by id. Compile and link failures throw
 * std::runtime_error.
 */
#include "gles_renderer.h"

#include <array>
#include <stdexcept>
#include <string>

#include "gles2.h"

namespace sprig::ios_shell {
namespace {

// Positions arrive in framebuffer pixels, origin top-left.
constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform vec2 u_viewport;
varying vec2 v_texCoord;
void main() {
  vec2 ndc = a_position / u_viewport * 2.0 - 1.0;
  gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
  v_texCoord = a_texCoord;
}
)";

// Textures hold premultiplied colour, so the sample is the source as it stands.
constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
void main() {
  gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

// On failure the shader is deleted and the error carries up to 1023 characters of its log; the
// zeroed array keeps the text terminated.
GLuint compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::array<char, 1024> log{};
    glGetShaderInfoLog(shader, log.size(), nullptr, log.data());
    glDeleteShader(shader);
    throw std::runtime_error(std::string("shader compilation failed: ") + log.data());
  }
  return shader;
}

// Maps 0–255 onto 0.0–1.0, e.g. 255 to 1.0 and 128 to about 0.502.
float channel(std::uint8_t v) { return static_cast<float>(v) / 255.0f; }

}  // namespace

void GlesRenderer::prepare() {
  // A failed prepare leaves program_ at 0, so the next call tries again.
  if (program_ != 0) return;
  const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Deleting the shaders after linking only flags them; the program keeps them until it is itself
  // deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(program);
    throw std::runtime_error("shader program failed to link");
  }
  program_ = program;
  positionAttr_ = glGetAttribLocation(program, "a_position");
  texCoordAttr_ = glGetAttribLocation(program, "a_texCoord");
  viewportUniform_ = glGetUniformLocation(program, "u_viewport");
  samplerUniform_ = glGetUniformLocation(program, "u_texture");
}

void GlesRenderer::execute(const DrawList& frame, int surfaceWidth, int surfaceHeight) {
  prepare();

  for (const DrawList::Upload& upload : frame.uploads) {
    if (!upload.image) continue;
    // operator[] inserts 0 for an unknown id, which gets a new texture name; a known id is
    // re-specified in place.
    GLuint& texture = textures_[upload.texture];
    if (texture == 0) glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, upload.image->width, upload.image->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, upload.image->rgba.data());
  }

  glViewport(0, 0, surfaceWidth, surfaceHeight);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(channel(frame.clear.r), channel(frame.clear.g), channel(frame.clear.b),
               channel(frame.clear.a));
  glClear(GL_COLOR_BUFFER_BIT);

  if (!frame.quads.empty()) {
    glUseProgram(program_);
    glUniform2f(viewportUniform_, static_cast<float>(surfaceWidth),
                static_cast<float>(surfaceHeight));
    glUniform1i(samplerUniform_, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    // Source plus destination times one minus source alpha is the "over" operator for
    // premultiplied colour.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnableVertexAttribArray(positionAttr_);
    glEnableVertexAttribArray(texCoordAttr_);
    // t = 0 sits on the quad's top edge, and the first uploaded row is t = 0, so images appear
    // upright.
    static constexpr std::array<float, 8> kTexCoords = {0, 0, 1, 0, 0, 1, 1, 1};
    for (const DrawList::Quad& quad : frame.quads) {
      const auto found = textures_.find(quad.texture);
      // A quad whose texture was never uploaded, or has been released, is skipped.
      if (found == textures_.end()) continue;
      const auto x0 = static_cast<float>(quad.dst.x);
      const auto y0 = static_cast<float>(quad.dst.y);
      const auto x1 = static_cast<float>(quad.dst.x + quad.dst.width);
      const auto y1 = static_cast<float>(quad.dst.y + quad.dst.height);
      // Strip order is top-left, top-right, bottom-left, bottom-right: dst {10, 20, 100, 50} spans
      // x 10 to 110 and y 20 to 70.
      const std::array<float, 8> positions = {x0, y0, x1, y0, x0, y1, x1, y1};
      glBindTexture(GL_TEXTURE_2D, found->second);
      // These are client-side arrays read at glDrawArrays, so the local `positions` only has to
      // last through this iteration.
      glVertexAttribPointer(positionAttr_, 2, GL_FLOAT, GL_FALSE, 0, positions.data());
      glVertexAttribPointer(texCoordAttr_, 2, GL_FLOAT, GL_FALSE, 0, kTexCoords.data());
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glDisableVertexAttribArray(positionAttr_);
    glDisableVertexAttribArray(texCoordAttr_);
    glDisable(GL_BLEND);
  }

  // Releases come after drawing, so a texture both drawn and released in one frame still appears
  // in it.
  release(frame.releases);
}

void GlesRenderer::release(const std::vector<DrawList::TextureId>& textures) {
  for (DrawList::TextureId id : textures) {
    const auto found = textures_.find(id);
    if (found == textures_.end()) continue;
    glDeleteTextures(1, &found->second);
    textures_.erase(found);
  }
}

}  // namespace sprig::ios_shell
