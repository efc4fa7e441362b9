#include "engine/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <iterator>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/halve_image.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/occlusion_silhouette.h"
#include "engine/render/point_light.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_atlas.h"
#include "engine/render/window.h"

namespace engine {

// Contents
//   shaders
//   set-up and GPU meshes
//   the frame: cameras, passes
//   sprites, quads and lines

namespace {

// ---------------------------------------------------------------------------------------------
// Shaders

// The standard program comes in a few builds by the number of point lights it sums (see
// GlRenderer::kLightBuilds), so that the light loop has a fixed length and reads its uniforms
// directly; a mesh lit by fewer takes the next larger build, the lights it lacks dark. Meshes
// arrive with shared corners and no normals: the lit builds find each triangle's normal from its
// three corners in a geometry stage, and with it the key light and the fill, which are the same
// over a flat face. A software rasteriser pays for every instruction per pixel: found there, from
// the slopes of the world position, the normal and its light took from a third to over half of an
// arena frame's work; once per triangle they cost a small part of that.
//
// Point lights are warm glows summed at the corners and blended across each face: a light per
// pixel cost as much as the rest of the shading, while the arena's faces are small next to a
// light's reach. The glow falls off as (1 − distance / range)², at 0.7 of the light's colour ×
// intensity.
//
// The unlit build (UNLIT 1, no point lights) has no geometry stage and no lighting: the lava's
// sheet and crust, most of what a frame draws unlit, pay for the colour alone.
const char* kStandardVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
#if POINT_LIGHTS > 0
uniform vec4 uPointPos[POINT_LIGHTS];
uniform vec3 uPointColor[POINT_LIGHTS];
#endif
#if UNLIT
flat out vec4 vColor;
#else
out vec3 gWorld;
out vec4 gColor;
#endif
#if POINT_LIGHTS > 0
out vec3 gGlow;
#endif
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
#if UNLIT
  vColor = aColor;
#else
  gWorld = world.xyz;
  gColor = aColor;
#endif
#if POINT_LIGHTS > 0
  gGlow = vec3(0.0);
  for (int i = 0; i < POINT_LIGHTS; ++i) {  // w: 1 / range
    float fade = clamp(1.0 - length(uPointPos[i].xyz - world.xyz) * uPointPos[i].w, 0.0, 1.0);
    gGlow += uPointColor[i] * (fade * fade * 0.7);
  }
#endif
  gl_Position = uViewProj * world;
}
)";

// Lambert from the key light and a fill that is a little brighter from above, for the side of the
// face the camera sees; the face takes the colour of its last corner, as a flat input would.
const char* kStandardGeometry = R"(
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
in vec3 gWorld[];
in vec4 gColor[];
#if POINT_LIGHTS > 0
in vec3 gGlow[];
out vec3 vGlow;
#endif
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
flat out vec4 vColor;
flat out vec3 vLight;
void main() {
  vec3 face = cross(gWorld[1] - gWorld[0], gWorld[2] - gWorld[0]);
  float area = length(face);
  vec3 n = area > 0.0 ? face / area : vec3(0.0, 1.0, 0.0);
  if (dot(n, uCameraPos - gWorld[0]) < 0.0) n = -n;
  vec3 light = uAmbient * (0.8 + 0.2 * n.y) + uLightColor * max(dot(n, uLightDir), 0.0);
  for (int i = 0; i < 3; ++i) {
    gl_Position = gl_in[i].gl_Position;
    vColor = gColor[2];
    vLight = light;
#if POINT_LIGHTS > 0
    vGlow = gGlow[i];
#endif
    EmitVertex();
  }
  EndPrimitive();
}
)";

const char* kStandardFragment = R"(
flat in vec4 vColor;
#if !UNLIT
flat in vec3 vLight;
#endif
#if POINT_LIGHTS > 0
in vec3 vGlow;
#else
const vec3 vGlow = vec3(0.0);
#endif
uniform vec4 uColor;
uniform vec3 uEmission;
out vec4 oColor;
void main() {
  vec4 base = uColor * vColor;
  vec3 rgb = base.rgb;
#if !UNLIT
  rgb *= vLight + vGlow;
#endif
  oColor = vec4(rgb + uEmission, base.a);
}
)";

// The world position goes on to the fragment stage because the shimmer is keyed to quarter-unit
// cells of world x and z, so the pattern stays fixed to the water as the camera moves.
const char* kWaterVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
uniform mat4 uModel;
out vec3 vWorld;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  gl_Position = uViewProj * world;
}
)";

// Water: the thickness of water over the scene behind it, read from the depth texture, blends
// shallow to deep; a foam line where it meets the shore; pixel blocks and a slow shimmer.
const char* kWaterFragment = R"(#version 330 core
in vec3 vWorld;
uniform vec4 uColor;
uniform sampler2D uDepthTex;
uniform int uHasDepth;
uniform vec2 uNearFar;
uniform vec4 uViewportRect;
uniform vec4 uShallow;
uniform vec4 uDeep;
uniform float uDepthFade;
uniform float uFoamWidth;
uniform float uPixelSize;
uniform float uTime;
uniform mat4 uViewProj;
out vec4 oColor;
float EyeDepth(float d) {
  float z = d * 2.0 - 1.0;
  return 2.0 * uNearFar.x * uNearFar.y / (uNearFar.y + uNearFar.x - z * (uNearFar.y - uNearFar.x));
}
void main() {
  vec2 pixel = floor((gl_FragCoord.xy - uViewportRect.xy) / uPixelSize) * uPixelSize + 0.5 * uPixelSize;
  vec2 uv = clamp(pixel / uViewportRect.zw, 0.0, 1.0);
  float thickness = uDepthFade;
  if (uHasDepth != 0) {
    float surface = EyeDepth(gl_FragCoord.z);
    float scene = EyeDepth(texture(uDepthTex, uv).r);
    thickness = max(scene - surface, 0.0);
  }
  float deep = clamp(thickness / uDepthFade, 0.0, 1.0);
  vec4 color = mix(uShallow, uDeep, deep) * uColor;
  vec2 cell = floor(vWorld.xz * 4.0);
  float shimmer = sin(cell.x * 1.7 + cell.y * 2.3 + uTime * 1.5) * 0.5 + 0.5;
  color.rgb += vec3(0.05) * step(0.85, shimmer);
  float foam = 1.0 - smoothstep(0.0, uFoamWidth, thickness);
  color = mix(color, vec4(0.92, 0.97, 1.0, 0.95), foam * float(uHasDepth));
  oColor = color;
}
)";

const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
uniform mat4 uModel;
void main() { gl_Position = uViewProj * uModel * vec4(aPosition, 1.0); }
)";
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";
// A hidden object's silhouette. Each corner moves toward the eye by the silhouette's margin along
// its line of sight: it stays where it was on screen, and what lies less than the margin in front
// of the surface no longer passes the "behind" test.
const char* kSilhouetteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform vec3 uCameraPos;
uniform float uMargin;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec3 toEye = uCameraPos - world.xyz;
  float distance = length(toEye);
  world.xyz += toEye * (min(uMargin, distance * 0.5) / max(distance, 1e-4));
  gl_Position = uViewProj * world;
}
)";
// Its flat colour, blended over what hides it.
const char* kSilhouetteFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 oColor;
void main() { oColor = uColor; }
)";

// Corners arrive already in world space, which is why there is no model matrix: sprites with
// different transforms can share one draw. The colour is flat because all four corners of a sprite
// carry the same one.
const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
flat out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";
// The atlas texture has a single channel holding the shape, so the red sample scales alpha and the
// colour comes wholly from the vertex.
const char* kQuadFragment = R"(#version 330 core
in vec2 vUv;
flat in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 oColor;
void main() { oColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r); }
)";

// Line ends are world positions as well, with the colour as four floats beside each, in the layout
// DrawLines packs.
const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";
const char* kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

constexpr size_t kMaxQuadsPerDraw = 16384;
constexpr int kDrawsPerFlush = 16;
// How long a quad stream waits for the draws of its last round: far longer than any frame.
constexpr GLuint64 kStreamWaitNanoseconds = 1'000'000'000;
// The pool holds the buffers of a scene's worth of characters and effects; a scene change that
// frees more lets the rest go.
constexpr GLsizeiptr kMaxPooledBytes = 8 << 20;

// `prelude` comes first: the version line and defines of a source that has neither.
GLuint Compile(GLenum type, const char* prelude, const char* source, const char* name) {
  const GLuint shader = glCreateShader(type);
  const char* parts[2] = {prelude, source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char text[2048] = {};
    glGetShaderInfoLog(shader, sizeof text - 1, nullptr, text);
    const char* stage = type == GL_VERTEX_SHADER     ? " vertex"
                        : type == GL_GEOMETRY_SHADER ? " geometry"
                                                     : " fragment";
    log::Error(std::string("render: the ") + name + stage + " shader does not compile: " + text);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

std::string StandardPrelude(int pointLights, bool unlit = false) {
  return "#version 330 core\n#define POINT_LIGHTS " + std::to_string(pointLights) + "\n#define UNLIT " +
         (unlit ? "1" : "0") + "\n";
}

}  // namespace

// Red lands in the lowest byte, so on a little-endian machine the bytes lie in memory as r, g, b,
// a, the order the quad colour attribute reads. Channels are clamped first, so values outside 0 to
// 1 cannot spill into a neighbour: (1, 0.5, 0, 1) gives 255, 128, 0, 255, or 0xFF0080FF.
uint32_t PackColor(const Vec4& rgba) {
  const auto channel = [](float v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return channel(rgba.x) | channel(rgba.y) << 8 | channel(rgba.z) << 16 | channel(rgba.w) << 24;
}

// ---------------------------------------------------------------------------------------------
// Set-up and GPU meshes

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
  for (auto& [id, m] : meshes_) pool_.push_back(m.buffers);
  for (MeshBuffers& b : pool_) {
    glDeleteVertexArrays(1, &b.vao);
    glDeleteBuffers(1, &b.vbo);
    glDeleteBuffers(1, &b.ibo);
  }
  for (Program& p : standard_) {
    if (p.id) glDeleteProgram(p.id);
  }
  for (Program* p : {&unlit_, &water_, &depth_, &silhouette_, &quads_, &lines_}) {
    if (p->id) glDeleteProgram(p->id);
  }
  glDeleteTextures(1, &atlas_);
  glDeleteTextures(1, &depthTexture_);
  glDeleteFramebuffers(1, &depthFbo_);
  for (QuadStream& q : quadStreams_) {
    glDeleteVertexArrays(1, &q.vao);
    glDeleteBuffers(1, &q.vbo);
    if (q.fence) glDeleteSync(q.fence);
  }
  glDeleteBuffers(1, &quadIbo_);
  glDeleteVertexArrays(1, &lineVao_);
  glDeleteBuffers(1, &lineVbo_);
}

bool GlRenderer::Link(Program& p, const char* vertexSource, const char* fragmentSource, const char* name,
                      const char* prelude, const char* geometrySource) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, prelude, vertexSource, name);
  const GLuint gs = geometrySource ? Compile(GL_GEOMETRY_SHADER, prelude, geometrySource, name) : 0;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, prelude, fragmentSource, name);
  if (!vs || !fs || (geometrySource && !gs)) {
    for (const GLuint shader : {vs, gs, fs}) {
      if (shader) glDeleteShader(shader);
    }
    return false;
  }
  p.id = glCreateProgram();
  for (const GLuint shader : {vs, gs, fs}) {
    if (!shader) continue;
    glAttachShader(p.id, shader);
    glDeleteShader(shader);  // kept until the program goes
  }
  glLinkProgram(p.id);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char text[2048] = {};
    glGetProgramInfoLog(p.id, sizeof text - 1, nullptr, text);
    log::Error(std::string("render: the ") + name + " shaders do not link: " + text);
    return false;
  }
  const auto at = [&](const char* uniform) { return glGetUniformLocation(p.id, uniform); };
  p.viewProj = at("uViewProj");
  p.model = at("uModel");
  p.cameraPos = at("uCameraPos");
  p.color = at("uColor");
  p.emission = at("uEmission");
  p.lightDir = at("uLightDir");
  p.lightColor = at("uLightColor");
  p.ambient = at("uAmbient");
  p.pointPos = at("uPointPos");
  p.pointColor = at("uPointColor");
  p.depthTex = at("uDepthTex");
  p.hasDepth = at("uHasDepth");
  p.nearFar = at("uNearFar");
  p.viewportRect = at("uViewportRect");
  p.shallow = at("uShallow");
  p.deep = at("uDeep");
  p.depthFade = at("uDepthFade");
  p.foamWidth = at("uFoamWidth");
  p.pixelSize = at("uPixelSize");
  p.time = at("uTime");
  p.atlas = at("uAtlas");
  p.margin = at("uMargin");
  return true;
}

bool GlRenderer::Initialize() {
  if (epoxy_gl_version() < 33) {
    log::Error("render: OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) +
               "." + std::to_string(epoxy_gl_version() % 10));
    return false;
  }
  const std::string rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  log::Info("render: " + rendererName + ", OpenGL " + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  flushEarly_ = IsSoftwareRendererName(rendererName);
  static_assert(kLightBuilds[std::size(kLightBuilds) - 1] == RenderSystem::kMaxPointLights);
  for (size_t i = 0; i < std::size(kLightBuilds); ++i) {
    const std::string prelude = StandardPrelude(kLightBuilds[i]);
    if (!Link(standard_[i], kStandardVertex, kStandardFragment, "standard", prelude.c_str(), kStandardGeometry)) {
      return false;
    }
    standard_[i].pointLights = kLightBuilds[i];
  }
  if (!Link(unlit_, kStandardVertex, kStandardFragment, "unlit", StandardPrelude(0, true).c_str())) return false;
  if (!Link(water_, kWaterVertex, kWaterFragment, "water") ||
      !Link(depth_, kDepthVertex, kDepthFragment, "depth") ||
      !Link(silhouette_, kSilhouetteVertex, kSilhouetteFragment, "silhouette") ||
      !Link(quads_, kQuadVertex, kQuadFragment, "quad") ||
      !Link(lines_, kLineVertex, kLineFragment, "line")) {
    return false;
  }

  // Every atlas image is white with its shape in alpha: one channel is all the GPU needs.
  const std::vector<uint8_t> image = TextureAtlas::BuildImage();
  std::vector<uint8_t> alpha(image.size() / 4);
  for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = image[i * 4 + 3];
  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The levels are made here rather than by glGenerateMipmap, whose blit shader would be compiled
  // before the first frame (see halve_image.h).
  constexpr int kAtlasLevels = 5;  // cells stay apart down to 4 × 4
  static_assert(TextureAtlas::kWidth % (1 << kAtlasLevels) == 0 &&
                TextureAtlas::kHeight % (1 << kAtlasLevels) == 0);
  std::vector<uint8_t> level = alpha;
  int w = TextureAtlas::kWidth, h = TextureAtlas::kHeight;
  for (int i = 0; i <= kAtlasLevels; ++i, w /= 2, h /= 2) {
    if (i > 0) level = HalveImage(level, w * 2, h * 2);
    glTexImage2D(GL_TEXTURE_2D, i, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, level.data());
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kAtlasLevels);

  // Quads: two streaming vertex buffers taken in turn, and one fixed index pattern for the largest
  // batch.
  std::vector<uint32_t> indices;
  indices.reserve(kMaxQuadsPerDraw * 6);
  for (uint32_t q = 0; q < kMaxQuadsPerDraw; ++q) {
    const uint32_t b = q * 4;
    indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  glGenBuffers(1, &quadIbo_);
  for (QuadStream& q : quadStreams_) {
    glGenVertexArrays(1, &q.vao);
    glBindVertexArray(q.vao);
    glGenBuffers(1, &q.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, q.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
  }
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);

  glGenVertexArrays(1, &lineVao_);
  glBindVertexArray(lineVao_);
  glGenBuffers(1, &lineVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);

  glUseProgram(quads_.id);
  glUniform1i(quads_.atlas, 0);
  glUseProgram(water_.id);
  glUniform1i(water_.depthTex, 1);
  glUseProgram(0);
  return glGetError() == GL_NO_ERROR;
}

GlRenderer::GpuMesh* GlRenderer::Upload(const std::shared_ptr<Mesh>& meshPointer, RenderStats& stats) {
  const Mesh& mesh = *meshPointer;
  GpuMesh& g = meshes_[mesh.Id()];
  if (g.version == mesh.Version()) return &g;
  ++stats.meshUploads;
  g.mesh = meshPointer;
  // Indices past the vertex list would read outside the buffer: such a mesh draws nothing.
  const auto vertexCount = static_cast<uint32_t>(mesh.Vertices().size());
  const bool valid =
      std::all_of(mesh.Indices().begin(), mesh.Indices().end(), [&](uint32_t i) { return i < vertexCount; });
  if (valid) {
    welder_.Weld(mesh, weldVertices_, weldIndices_);
  } else {
    log::Warn("render: mesh '" + mesh.Name() + "' has indices past its vertices; not drawn");
    weldVertices_.clear();
    weldIndices_.clear();
  }
  weldIndices_.resize(mesh.TriangleCount() * 3);  // a trailing partial triangle is not drawn
  const auto vertexBytes = static_cast<GLsizeiptr>(weldVertices_.size() * sizeof(WeldedVertex));
  const auto indexBytes = static_cast<GLsizeiptr>(weldIndices_.size() * sizeof(uint32_t));
  if (!g.buffers.vao) {
    g.buffers = TakeBuffers(vertexBytes, indexBytes);
  } else {
    glBindVertexArray(g.buffers.vao);
  }
  // Written in place where the storage has room (no new storage for the driver to find), else
  // storage of the new size.
  const auto write = [](GLenum target, GLsizeiptr& room, GLsizeiptr bytes, const void* data) {
    if (bytes == 0) return;
    if (bytes <= room) {
      glBufferSubData(target, 0, bytes, data);
    } else {
      glBufferData(target, bytes, data, GL_STATIC_DRAW);
      room = bytes;
    }
  };
  glBindBuffer(GL_ARRAY_BUFFER, g.buffers.vbo);
  write(GL_ARRAY_BUFFER, g.buffers.vertexBytes, vertexBytes, weldVertices_.data());
  write(GL_ELEMENT_ARRAY_BUFFER, g.buffers.indexBytes, indexBytes, weldIndices_.data());
  g.indexCount = valid ? static_cast<GLsizei>(weldIndices_.size()) : 0;
  g.version = mesh.Version();
  return &g;
}

GlRenderer::MeshBuffers GlRenderer::TakeBuffers(GLsizeiptr vertexBytes, GLsizeiptr indexBytes) {
  // The smallest that fits, if it is less than twice the need (a small mesh does not take a large
  // one's buffers and leave the next large mesh without).
  const GLsizeiptr need = vertexBytes + indexBytes;
  size_t best = pool_.size();
  for (size_t i = 0; i < pool_.size(); ++i) {
    const MeshBuffers& b = pool_[i];
    const GLsizeiptr room = b.vertexBytes + b.indexBytes;
    if (b.vertexBytes < vertexBytes || b.indexBytes < indexBytes || room > 2 * need + 1024) continue;
    if (best == pool_.size() || room < pool_[best].vertexBytes + pool_[best].indexBytes) best = i;
  }
  if (best < pool_.size()) {
    const MeshBuffers b = pool_[best];
    pool_.erase(pool_.begin() + static_cast<std::ptrdiff_t>(best));
    pooledBytes_ -= b.vertexBytes + b.indexBytes;
    glBindVertexArray(b.vao);  // its element buffer comes with it
    return b;
  }
  MeshBuffers b;
  glGenVertexArrays(1, &b.vao);
  glGenBuffers(1, &b.vbo);
  glGenBuffers(1, &b.ibo);
  glBindVertexArray(b.vao);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(WeldedVertex),
                        reinterpret_cast<void*>(offsetof(WeldedVertex, position)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(WeldedVertex),
                        reinterpret_cast<void*>(offsetof(WeldedVertex, color)));
  return b;
}

void GlRenderer::PoolBuffers(const MeshBuffers& buffers) {
  pool_.push_back(buffers);
  pooledBytes_ += buffers.vertexBytes + buffers.indexBytes;
  while (pooledBytes_ > kMaxPooledBytes) {
    MeshBuffers& b = pool_.front();
    pooledBytes_ -= b.vertexBytes + b.indexBytes;
    glDeleteVertexArrays(1, &b.vao);
    glDeleteBuffers(1, &b.vbo);
    glDeleteBuffers(1, &b.ibo);
    pool_.erase(pool_.begin());
  }
}

void GlRenderer::ReleaseGoneMeshes() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.mesh.expired()) {
      PoolBuffers(it->second.buffers);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlRenderer::SetBlend(BlendMode mode) {
  const int m = static_cast<int>(mode);
  if (m == blend_) return;
  blend_ = m;
  if (mode == BlendMode::kOpaque) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  if (mode == BlendMode::kAdditive) {
    // Adds the source colour, scaled by its alpha, to what is there. The alpha factors of zero and
    // one leave the target's alpha unchanged.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  } else {
    // Colour is mixed by source alpha, while alpha itself accumulates as coverage: 0.5 over 0.5
    // gives 0.5 + 0.5 × 0.5 = 0.75. Using the colour factors for alpha as well would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
}

void GlRenderer::SetDepthWrite(bool write) {
  if (static_cast<int>(write) == depthWrite_) return;
  depthWrite_ = write;
  glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void GlRenderer::SetCull(bool cull) {
  if (static_cast<int>(cull) == cull_) return;
  cull_ = cull;
  if (cull) {
    glEnable(GL_CULL_FACE);
  } else {
    glDisable(GL_CULL_FACE);
  }
}

// ---------------------------------------------------------------------------------------------
// The frame

RenderStats GlRenderer::Render(const RenderSystem& system, World& world) {
  RenderStats stats;
  ++frame_;
  blend_ = depthWrite_ = cull_ = -1;  // someone else (the canvas) may have drawn since
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Fronts run clockwise in the world frame; the view's mirror keeps them clockwise on screen.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glEnable(GL_SCISSOR_TEST);
  const float time = world.Now();

  system.CamerasInDrawOrder(cameras_);
  for (const Camera* camera : cameras_) {
    const Vec4 rect = camera->PixelRect();
    const int x = static_cast<int>(std::lround(rect.x)), y = static_cast<int>(std::lround(rect.y));
    const int w = static_cast<int>(std::lround(rect.z)), h = static_cast<int>(std::lround(rect.w));
    if (w <= 0 || h <= 0) continue;
    ++stats.cameras;
    system.CollectDrawList(*camera, drawList_);

    Vec4 depthArea(0.0f);
    const bool wantsDepth = RenderSystem::DepthTextureArea(*camera, drawList_, depthArea);
    if (wantsDepth) DrawDepthPrePass(drawList_, *camera, w, h, depthArea, stats);
    ++pass_;  // every program takes this camera's uniforms when first used
    system.CollectPointLights(*camera, cameraLights_);

    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    // Stencil goes with depth: the two share one buffer, which clears fastest whole.
    if (camera->clearFlags == ClearFlags::kSolidColor) {
      const Vec4& c = camera->clearColor;
      glClearColor(c.x, c.y, c.z, c.w);
      SetDepthWrite(true);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      stencilMark_ = 0;
    } else if (camera->clearFlags == ClearFlags::kDepthOnly) {
      SetDepthWrite(true);
      glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      stencilMark_ = 0;
    }

    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, wantsDepth ? depthTexture_ : 0);
    glActiveTexture(GL_TEXTURE0);

    DrawMeshes(drawList_.opaque, *camera, system, time, stats);
    if (!drawList_.silhouetted.empty()) {
      DrawSilhouettes(drawList_.silhouetted, *camera, stats);
      DrawMeshes(drawList_.silhouetted, *camera, system, time, stats);
    }
    DrawMeshes(drawList_.blended, *camera, system, time, stats);

    // Sprites, then particles, all from the atlas with one program.
    spriteVertices_.clear();
    spriteBatchStarts_.clear();
    AppendSprites(drawList_.sprites);
    const size_t spriteEnd = spriteVertices_.size();
    ParticleBatcher::Collect(world, *camera, particles_);
    stats.sprites += static_cast<int>(spriteEnd / 4);
    stats.particles += particles_.count;
    if (spriteEnd > 0 || particles_.count > 0) {
      glUseProgram(quads_.id);
      glUniformMatrix4fv(quads_.viewProj, 1, GL_FALSE, glm::value_ptr(camera->ViewProjectionMatrix()));
      glBindTexture(GL_TEXTURE_2D, atlas_);
      SetDepthWrite(false);
      SetCull(false);
      spriteBatchStarts_.push_back(spriteEnd);
      for (size_t b = 0; b + 1 < spriteBatchStarts_.size(); ++b) {
        const size_t first = spriteBatchStarts_[b];
        const Sprite* s = drawList_.sprites[first / 4].sprite;
        SetBlend(s->blend == SpriteBlend::kAdditive ? BlendMode::kAdditive : BlendMode::kAlpha);
        DrawQuads(spriteVertices_, first, spriteBatchStarts_[b + 1] - first, stats);
      }
      SetBlend(BlendMode::kAlpha);
      DrawQuads(particles_.alpha, 0, particles_.alpha.size(), stats);
      SetBlend(BlendMode::kAdditive);
      DrawQuads(particles_.additive, 0, particles_.additive.size(), stats);
    }
    if (!system.PendingDebugLines().empty()) {
      glUseProgram(lines_.id);
      glUniformMatrix4fv(lines_.viewProj, 1, GL_FALSE, glm::value_ptr(camera->ViewProjectionMatrix()));
      DrawLines(system.PendingDebugLines(), stats);
    }
  }

  // Leave GL as the canvas expects it: blending on for alpha, no depth, no culling, full viewport.
  glBindVertexArray(0);
  glUseProgram(0);
  SetDepthWrite(true);
  SetCull(false);
  SetBlend(BlendMode::kAlpha);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glFrontFace(GL_CCW);
  const Vec2 screen = world.System<Screen>().Size();
  glViewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));
  if (frame_ % 60 == 0) ReleaseGoneMeshes();
  return stats;
}

void GlRenderer::UseCamera(Program& p, const RenderSystem& system, const Camera& camera, float time) {
  // glUniform calls act on the program in use, so the caller must have made p current. The stamp
  // stops a second setup for the same camera.
  p.pass = pass_;
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(camera.ViewProjectionMatrix()));
  if (&p == &water_) {
    const Vec4 rect = camera.PixelRect();
    glUniform4f(p.viewportRect, rect.x, rect.y, rect.z, rect.w);
    // The water shader needs both planes to turn stored depth values, which are not linear, back
    // into distances.
    glUniform2f(p.nearFar, camera.nearClip, camera.farClip);
    glUniform1i(p.hasDepth, camera.depthTextureMode == DepthTextureMode::kDepth);
    glUniform1f(p.time, time);
    return;
  }
  const LightingSettings& l = system.Lighting();
  const Vec3 eye = camera.Object().transform.Position();
  glUniform3fv(p.cameraPos, 1, glm::value_ptr(eye));
  // The shader takes the dot product of the face normal with the direction towards the light, so
  // the setting is reversed.
  const Vec3 toLight = -Normalized(l.direction);
  glUniform3fv(p.lightDir, 1, glm::value_ptr(toLight));
  const Vec3 key = l.color * l.intensity;
  glUniform3fv(p.lightColor, 1, glm::value_ptr(key));
  glUniform3fv(p.ambient, 1, glm::value_ptr(l.ambient));
}

void GlRenderer::UsePointLights(Program& p, const std::vector<PointLightInView>& lights) {
  if (p.pointLights == 0) return;
  // The same lights in the same order, in the same pass, hold the same values.
  bool held = p.lightsPass == pass_ && p.heldLightCount == lights.size();
  for (size_t i = 0; held && i < lights.size(); ++i) held = p.heldLights[i] == lights[i].light;
  if (held) return;
  p.lightsPass = pass_;
  p.heldLightCount = lights.size();
  for (size_t i = 0; i < lights.size(); ++i) p.heldLights[i] = lights[i].light;
  // A spare light is black with no fall-off: it adds exactly nothing.
  Vec4 positions[RenderSystem::kMaxPointLights] = {};
  Vec3 colors[RenderSystem::kMaxPointLights] = {};
  for (size_t i = 0; i < lights.size(); ++i) {
    positions[i] = Vec4(lights[i].position, 1.0f / lights[i].light->range);
    colors[i] = lights[i].light->color * lights[i].light->intensity;
  }
  glUniform4fv(p.pointPos, p.pointLights, glm::value_ptr(positions[0]));
  glUniform3fv(p.pointColor, p.pointLights, glm::value_ptr(colors[0]));
}

void GlRenderer::UseSurface(Program& p, const Material& material, const Vec4& color) {
  if (color != p.heldColor) {
    p.heldColor = color;
    glUniform4fv(p.color, 1, glm::value_ptr(color));
  }
  if (&p == &water_) {  // the water is drawn once or twice a frame: all of it every time
    glUniform4fv(p.shallow, 1, glm::value_ptr(material.shallowColor));
    glUniform4fv(p.deep, 1, glm::value_ptr(material.deepColor));
    glUniform1f(p.depthFade, std::max(material.depthFade, 1e-3f));
    glUniform1f(p.foamWidth, std::max(material.foamWidth, 1e-3f));
    glUniform1f(p.pixelSize, std::max(material.pixelSize, 1.0f));
    return;
  }
  if (material.emission != p.heldEmission) {
    p.heldEmission = material.emission;
    glUniform3fv(p.emission, 1, glm::value_ptr(material.emission));
  }
}

GlRenderer::Program* GlRenderer::ProgramFor(const Material& material, size_t pointLights) {
  if (material.kind == MaterialKind::kWater) return &water_;
  if (!material.lit) return &unlit_;
  size_t build = 0;
  while (static_cast<size_t>(kLightBuilds[build]) < pointLights) ++build;
  return &standard_[build];
}

void GlRenderer::DrawMeshes(const std::vector<DrawItem>& items, const Camera& camera,
                            const RenderSystem& system, float time, RenderStats& stats) {
  if (items.empty()) return;
  const Material fallback;
  const Program* current = nullptr;
  GLuint vao = 0;
  int uploads = stats.meshUploads;
  for (const DrawItem& item : items) {
    const Material& mat = item.renderer->material ? *item.renderer->material : fallback;
    itemLights_.clear();
    if (mat.kind != MaterialKind::kWater && mat.lit) RenderSystem::LightsFor(item, cameraLights_, itemLights_);
    Program* program = ProgramFor(mat, itemLights_.size());
    if (program != current) {
      current = program;
      glUseProgram(program->id);
      if (program->pass != pass_) UseCamera(*program, system, camera, time);
    }
    const bool standard = program != &water_;
    if (standard) UsePointLights(*program, itemLights_);
    GpuMesh* gpu = Upload(item.renderer->mesh, stats);
    if (!gpu->indexCount) continue;
    SetBlend(mat.blend);
    SetDepthWrite(mat.blend == BlendMode::kOpaque);
    SetCull(!mat.doubleSided);
    glUniformMatrix4fv(program->model, 1, GL_FALSE, glm::value_ptr(item.model));
    UseSurface(*program, mat, mat.baseColor * item.renderer->tint);
    // An upload leaves its mesh's array bound; otherwise each array is bound once for a run of
    // draws of one mesh.
    if (stats.meshUploads != uploads || gpu->buffers.vao != vao) glBindVertexArray(gpu->buffers.vao);
    vao = gpu->buffers.vao;
    uploads = stats.meshUploads;
    glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += gpu->indexCount / 3;
    if (flushEarly_ && ++drawsSinceFlush_ >= kDrawsPerFlush) {
      glFlush();
      drawsSinceFlush_ = 0;
    }
  }
}

void GlRenderer::DrawSilhouettes(const std::vector<DrawItem>& items, const Camera& camera,
                                 RenderStats& stats) {
  glUseProgram(silhouette_.id);
  glUniformMatrix4fv(silhouette_.viewProj, 1, GL_FALSE, glm::value_ptr(camera.ViewProjectionMatrix()));
  const Vec3 eye = camera.Object().transform.Position();
  glUniform3fv(silhouette_.cameraPos, 1, glm::value_ptr(eye));
  SetBlend(BlendMode::kAlpha);
  SetDepthWrite(false);
  // Only behind what is already drawn; the object's own meshes come after, so they hide nothing.
  glDepthFunc(GL_GREATER);
  // Each silhouette marks the pixels it has tinted and tints no pixel twice.
  glEnable(GL_STENCIL_TEST);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  const OcclusionSilhouette* current = nullptr;
  for (const DrawItem& item : items) {
    if (item.silhouette != current) {
      current = item.silhouette;
      if (stencilMark_ == 255) {  // every mark used since the last clear: start again, everywhere
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_STENCIL_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        stencilMark_ = 0;
      }
      ++stencilMark_;
      glStencilFunc(GL_NOTEQUAL, stencilMark_, 0xFF);
      glUniform4fv(silhouette_.color, 1, glm::value_ptr(current->color));
      glUniform1f(silhouette_.margin, std::max(current->depthMargin, 0.0f));
    }
    GpuMesh* gpu = Upload(item.renderer->mesh, stats);
    if (!gpu->indexCount) continue;
    SetCull(!(item.renderer->material && item.renderer->material->doubleSided));
    glUniformMatrix4fv(silhouette_.model, 1, GL_FALSE, glm::value_ptr(item.model));
    glBindVertexArray(gpu->buffers.vao);
    glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += gpu->indexCount / 3;
  }
  glDisable(GL_STENCIL_TEST);
  glDepthFunc(GL_LEQUAL);
}

void GlRenderer::DrawDepthPrePass(const DrawList& list, const Camera& camera, int width, int height,
                                  const Vec4& area, RenderStats& stats) {
  if (!depthFbo_ || width != depthWidth_ || height != depthHeight_) {
    if (!depthFbo_) {
      glGenFramebuffers(1, &depthFbo_);
      glGenTextures(1, &depthTexture_);
    }
    glBindTexture(GL_TEXTURE_2D, depthTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, depthFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      log::Warn("render: the depth texture's framebuffer is incomplete");
    }
    depthWidth_ = width;
    depthHeight_ = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, depthFbo_);
  glViewport(0, 0, width, height);
  // Only the water's part of the picture reads the texture: the rest is left as it was.
  glScissor(static_cast<GLint>(area.x), static_cast<GLint>(area.y), static_cast<GLsizei>(area.z),
            static_cast<GLsizei>(area.w));
  SetDepthWrite(true);
  glClear(GL_DEPTH_BUFFER_BIT);
  glUseProgram(depth_.id);
  glUniformMatrix4fv(depth_.viewProj, 1, GL_FALSE, glm::value_ptr(camera.ViewProjectionMatrix()));
  SetBlend(BlendMode::kOpaque);
  for (const std::vector<DrawItem>* items : {&list.opaque, &list.silhouetted}) {
    for (const DrawItem& item : *items) {
      if (!RenderSystem::MayCover(camera, item, area)) continue;
      GpuMesh* gpu = Upload(item.renderer->mesh, stats);
      if (!gpu->indexCount) continue;
      SetCull(!(item.renderer->material && item.renderer->material->doubleSided));
      glUniformMatrix4fv(depth_.model, 1, GL_FALSE, glm::value_ptr(item.model));
      glBindVertexArray(gpu->buffers.vao);
      glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
      ++stats.drawCalls;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---------------------------------------------------------------------------------------------
// Sprites, quads and lines

void GlRenderer::AppendSprites(const std::vector<SpriteItem>& sprites) {
  // No blend mode is -1, so the first sprite opens a batch. The list order is kept: alpha,
  // additive, alpha makes three batches, not two.
  int lastBlend = -1;
  for (const SpriteItem& item : sprites) {
    const Sprite& s = *item.sprite;
    if (static_cast<int>(s.blend) != lastBlend) {
      lastBlend = static_cast<int>(s.blend);
      spriteBatchStarts_.push_back(spriteVertices_.size());
    }
    const Vec4 uv = TextureAtlas::CellRect(TextureAtlas::ForSprite(s.shape));
    const uint32_t color = PackColor(s.color);
    const float hx = s.size.x * 0.5f, hy = s.size.y * 0.5f;
    // Corners run bottom left, top left, top right, bottom right around the sprite's centre, and
    // the texture corners below follow the same order. A sprite of size 2 × 1 spans -1 to 1 and
    // -0.5 to 0.5 before its model matrix.
    const Vec3 corners[4] = {{-hx, -hy, 0}, {-hx, hy, 0}, {hx, hy, 0}, {hx, -hy, 0}};
    const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}};
    for (int i = 0; i < 4; ++i) {
      spriteVertices_.push_back(QuadVertex{Vec3(item.model * Vec4(corners[i], 1.0f)), uvs[i], color});
    }
  }
}

void GlRenderer::DrawQuads(const std::vector<QuadVertex>& vertices, size_t first, size_t count,
                           RenderStats& stats) {
  glBindVertexArray(quadStreams_[quadStream_].vao);
  glBindBuffer(GL_ARRAY_BUFFER, quadStreams_[quadStream_].vbo);
  for (size_t done = 0; done < count;) {
    const size_t n = std::min(count - done, kMaxQuadsPerDraw * 4);
    const StreamRing::Place place = quadRing_.Reserve(n, frame_);
    if (place.renew) NextQuadStream(place.capacity);
    // No draw still to be done reads this range of the buffer: the driver need not wait for any.
    void* target =
        glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(place.first * sizeof(QuadVertex)),
                         static_cast<GLsizeiptr>(n * sizeof(QuadVertex)),
                         GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (target) {
      std::memcpy(target, vertices.data() + first + done, n * sizeof(QuadVertex));
      glUnmapBuffer(GL_ARRAY_BUFFER);
      glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(n / 4 * 6), GL_UNSIGNED_INT, nullptr,
                               static_cast<GLint>(place.first));
      ++stats.drawCalls;
      stats.triangles += static_cast<int64_t>(n / 2);
    }
    done += n;
  }
}

void GlRenderer::NextQuadStream(size_t capacity) {
  QuadStream& left = quadStreams_[quadStream_];
  if (left.capacity > 0) left.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  quadStream_ = (quadStream_ + 1) % std::size(quadStreams_);
  QuadStream& next = quadStreams_[quadStream_];
  if (next.fence) {
    // Its draws were sent a round ago, a frame or more: by now they are done.
    glClientWaitSync(next.fence, GL_SYNC_FLUSH_COMMANDS_BIT, kStreamWaitNanoseconds);
    glDeleteSync(next.fence);
    next.fence = nullptr;
  }
  glBindVertexArray(next.vao);
  glBindBuffer(GL_ARRAY_BUFFER, next.vbo);
  if (next.capacity < capacity) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(QuadVertex)), nullptr,
                 GL_STREAM_DRAW);
    next.capacity = capacity;
  }
}

void GlRenderer::DrawLines(const std::vector<DebugLine>& lines, RenderStats& stats) {
  lineVertices_.clear();
  for (const DebugLine& l : lines) {
    // Both ends get the line's colour, so a line takes two vertices and 14 floats.
    for (const Vec3* p : {&l.from, &l.to}) {
      lineVertices_.insert(lineVertices_.end(),
                           {p->x, p->y, p->z, l.color.x, l.color.y, l.color.z, l.color.w});
    }
  }
  SetBlend(BlendMode::kAlpha);
  // The depth test stays on, so lines are hidden behind meshes that wrote depth, but they leave no
  // depth of their own.
  SetDepthWrite(false);
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineVertices_.size() * sizeof(float)),
               lineVertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() * 2));
  ++stats.drawCalls;
}

}  // namespace engine
