#include "engine/ui/canvas_renderer.h"

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

namespace {

constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
uniform vec2 uUvScale;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv * uUvScale;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 outColor;
void main() { outColor = texture(uAtlas, vUv) * vColor; }
)";

GLuint Compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // The zeroed array and the length one short of it keep the text terminated even if the driver
    // writes nothing.
    char text[1024] = {};
    glGetShaderInfoLog(shader, sizeof text - 1, nullptr, text);
    log::Error(std::string("canvas renderer: shader does not compile: ") + text);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

CanvasRenderer::~CanvasRenderer() {
  if (!ready_) return;
  glDeleteProgram(program_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ebo_);
  for (const PageTexture& texture : textures_) glDeleteTextures(1, &texture.name);
}

// Forgets the names without any GL call. With ready_ false the next Draw runs Init again, and with
// textures_ empty it uploads each atlas page anew.
void CanvasRenderer::Abandon() {
  ready_ = false;
  textures_.clear();
}

bool CanvasRenderer::Init() {
  if (ready_) return true;
  if (failed_) return false;
  failed_ = true;  // until everything below succeeds; a broken driver is reported once
  if (epoxy_gl_version() < 33) {
    log::Error("canvas renderer: needs OpenGL 3.3, the context offers " + std::to_string(epoxy_gl_version()));
    return false;
  }
  const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (!vs || !fs) return false;
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (!linked) {
    log::Error("canvas renderer: shader program does not link");
    glDeleteProgram(program_);
    return false;
  }
  screenLocation_ = glGetUniformLocation(program_, "uScreen");
  uvScaleLocation_ = glGetUniformLocation(program_, "uUvScale");
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "uAtlas"), 0);

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);
  vertexCapacity_ = indexCapacity_ = 0;
  failed_ = false;
  ready_ = true;
  return true;
}

int CanvasRenderer::TextureRows(int usedRows) {
  // Powers of two only: the scale from page to texture coordinates is then exact, and a glyph
  // samples the very texels it would in a full page.
  int rows = kFirstTextureRows;
  while (rows < usedRows && rows < UiAtlas::kPageSize) rows *= 2;
  return rows;
}

void CanvasRenderer::SyncTextures(UiAtlas& atlas) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  for (int page = 0; page < atlas.PageCount(); ++page) {
    const int rows = TextureRows(atlas.UsedRows(page));
    if (page == static_cast<int>(textures_.size())) textures_.push_back({0, 0});
    PageTexture& texture = textures_[static_cast<size_t>(page)];
    if (rows > texture.rows) {
      GLuint grown = 0;
      glGenTextures(1, &grown);
      glBindTexture(GL_TEXTURE_2D, grown);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, UiAtlas::kPageSize, rows, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   nullptr);
      if (texture.name != 0) {
        // The old texture is the only picture of what was drawn before: carry it over. This
        // happens a few times a run at most (the height doubles).
        std::vector<uint8_t> kept(static_cast<size_t>(UiAtlas::kPageSize) *
                                  static_cast<size_t>(texture.rows) * 4);
        glBindTexture(GL_TEXTURE_2D, texture.name);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, kept.data());
        glBindTexture(GL_TEXTURE_2D, grown);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, UiAtlas::kPageSize, texture.rows, GL_RGBA, GL_UNSIGNED_BYTE,
                        kept.data());
        glDeleteTextures(1, &texture.name);
      }
      texture = {grown, rows};
    }
    const std::vector<AtlasUpload>& uploads = atlas.Uploads(page);
    if (uploads.empty()) continue;
    glBindTexture(GL_TEXTURE_2D, texture.name);
    for (const AtlasUpload& u : uploads) {
      glTexSubImage2D(GL_TEXTURE_2D, 0, u.x, u.y, u.width, u.height, GL_RGBA, GL_UNSIGNED_BYTE,
                      atlas.StagedPixels(page) + u.offset);
    }
    atlas.ClearUploads(page);
  }
}

void CanvasRenderer::Draw(const UiDrawList& list, UiAtlas& atlas, int width, int height) {
  lastDrawCalls_ = 0;
  if (list.Batches().empty() || width <= 0 || height <= 0 || !Init()) return;

  const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE),
                  blend = glIsEnabled(GL_BLEND), scissor = glIsEnabled(GL_SCISSOR_TEST),
                  srgb = glIsEnabled(GL_FRAMEBUFFER_SRGB);
  GLint blendSrcRgb = 0, blendDstRgb = 0, blendSrcAlpha = 0, blendDstAlpha = 0, activeTexture = 0;
  glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
  glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
  GLboolean depthMask = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_FRAMEBUFFER_SRGB);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, width, height);
  glActiveTexture(GL_TEXTURE0);
  SyncTextures(atlas);

  glUseProgram(program_);
  glUniform2f(screenLocation_, static_cast<float>(width), static_cast<float>(height));
  glBindVertexArray(vao_);
  const size_t vertexBytes = list.Vertices().size() * sizeof(UiVertex);
  const size_t indexBytes = list.Indices().size() * sizeof(uint32_t);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  if (vertexBytes > vertexCapacity_) {
    vertexCapacity_ = vertexBytes * 3 / 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), list.Vertices().data());
  if (indexBytes > indexCapacity_) {
    indexCapacity_ = indexBytes * 3 / 2;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), list.Indices().data());

  for (const UiDrawBatch& batch : list.Batches()) {
    if (batch.indexCount == 0 || batch.page < 0 || batch.page >= static_cast<int>(textures_.size())) continue;
    const PageTexture& texture = textures_[static_cast<size_t>(batch.page)];
    glBindTexture(GL_TEXTURE_2D, texture.name);
    glUniform2f(uvScaleLocation_, 1.0f,
                static_cast<float>(UiAtlas::kPageSize) / static_cast<float>(texture.rows));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(batch.firstIndex) * sizeof(uint32_t)));
    ++lastDrawCalls_;
  }
  glBindVertexArray(0);
  glUseProgram(0);

  if (depth) glEnable(GL_DEPTH_TEST);
  if (cull) glEnable(GL_CULL_FACE);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  if (srgb) glEnable(GL_FRAMEBUFFER_SRGB);
  if (!blend) glDisable(GL_BLEND);
  glDepthMask(depthMask);
  glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                      static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
  glActiveTexture(static_cast<GLenum>(activeTexture));
}

}  // namespace engine
