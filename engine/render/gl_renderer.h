#pragma once
// GlRenderer: the OpenGL 3.3 core back end of RenderSystem (internal to engine/render). It owns
// every GL object: shader programs, the GPU copies of meshes, the sprite atlas, the depth texture and
// the streaming buffers for sprites, particles and debug lines. All calls need the context current.
//
// A mesh's GPU copy is kept by mesh id for as long as the mesh exists, seen or not, and written again
// in place when its version moves on: the arena's cells and the effects' meshes come in and out of
// view all match long and are welded once. The buffers of a mesh that is gone wait in a pool for the
// next new mesh of no greater size (the next character's parts, the next effect's rings).

#include <epoxy/gl.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/corner_welder.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "engine/render/stream_ring.h"

namespace engine {

class Camera;
class Mesh;
class ParticleSystem;
class PointLight;
class World;

// One corner of a camera-facing or flat quad, as the sprite program reads it.
struct QuadVertex {
  Vec3 position;
  Vec2 uv;
  uint32_t color;  // rgba8, red in the lowest byte
};
uint32_t PackColor(const Vec4& rgba);

// The particle quads of one frame for one camera, filled by ParticleBatcher.
struct ParticleQuads {
  std::vector<QuadVertex> alpha;     // smoke: drawn first, systems far to near
  std::vector<QuadVertex> additive;  // fire, sparks
  int count = 0;
  std::vector<std::pair<float, const ParticleSystem*>> order;  // scratch: alpha systems by depth
};

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders and makes the fixed GL objects; false (logged) on failure.
  bool Initialize();
  RenderStats Render(const RenderSystem& system, World& world);

 private:
  struct Program {
    GLuint id = 0;
    GLint viewProj = -1, model = -1, cameraPos = -1, color = -1, emission = -1;
    GLint lightDir = -1, lightColor = -1, ambient = -1, pointPos = -1, pointColor = -1;
    GLint depthTex = -1, hasDepth = -1, nearFar = -1, viewportRect = -1, shallow = -1, deep = -1;
    GLint depthFade = -1, foamWidth = -1, pixelSize = -1, time = -1, atlas = -1, margin = -1;
    int64_t pass = -1;    // the camera pass whose uniforms it holds
    int pointLights = 0;  // the standard program's: how many point lights it sums
    // The surface uniforms it holds, so that a run of meshes of one material sends them once.
    Vec4 heldColor{-1.0f};
    Vec3 heldEmission{-1.0f};
    // The lights whose uniforms it holds, in the pass `lightsPass` (lights move and breathe
    // between frames, never within one); the slots after heldLightCount hold black.
    const PointLight* heldLights[RenderSystem::kMaxPointLights] = {};
    size_t heldLightCount = 0;
    int64_t lightsPass = -1;
  };
  // A vertex array over its own vertex and index buffers, with the bytes each holds room for.
  struct MeshBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizeiptr vertexBytes = 0, indexBytes = 0;
  };
  struct GpuMesh {
    MeshBuffers buffers;
    GLsizei indexCount = 0;
    uint64_t version = 0;
    std::weak_ptr<const Mesh> mesh;  // expired: the mesh is gone and its buffers go to the pool
  };

  // Room for the sprites and particles of a busy frame; more is made when a frame needs it.
  static constexpr size_t kQuadRingVertices = 16384;
  // The builds of the standard program, by the point lights each sums, the last
  // RenderSystem::kMaxPointLights. A software renderer compiles and keeps machine code for each
  // program in every state it is drawn in, so a build per count cost memory for little speed.
  static constexpr int kLightBuilds[] = {0, 2, 4, 8};

  bool Link(Program& program, const char* vertexSource, const char* fragmentSource, const char* name,
            const char* prelude = "", const char* geometrySource = nullptr);
  GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh, RenderStats& stats);
  // Pooled buffers with room for both sizes and not far more, else new ones.
  MeshBuffers TakeBuffers(GLsizeiptr vertexBytes, GLsizeiptr indexBytes);
  void PoolBuffers(const MeshBuffers& buffers);
  void ReleaseGoneMeshes();
  void SetBlend(BlendMode mode);
  void SetDepthWrite(bool write);
  void SetCull(bool cull);
  // The camera's view and the key light, once per program and camera pass.
  void UseCamera(Program& p, const RenderSystem& system, const Camera& camera, float time);
  // The smallest standard build that sums `pointLights` lights, the unlit build, or the water.
  Program* ProgramFor(const Material& material, size_t pointLights);
  void UsePointLights(Program& p, const std::vector<PointLightInView>& lights);
  // The colour and the rest of `material` into `p`, each uniform only if it holds something else.
  void UseSurface(Program& p, const Material& material, const Vec4& color);
  void DrawMeshes(const std::vector<DrawItem>& items, const Camera& camera, const RenderSystem& system,
                  float time, RenderStats& stats);
  // The silhouettes of `items` (DrawList::silhouetted) where the opaque scene hides them.
  void DrawSilhouettes(const std::vector<DrawItem>& items, const Camera& camera, RenderStats& stats);
  void DrawDepthPrePass(const DrawList& list, const Camera& camera, int width, int height, const Vec4& area,
                        RenderStats& stats);
  void AppendSprites(const std::vector<SpriteItem>& sprites);
  void DrawQuads(const std::vector<QuadVertex>& vertices, size_t first, size_t count, RenderStats& stats);
  // Binds the next quad stream, with room for `capacity` vertices, once its last round is drawn.
  void NextQuadStream(size_t capacity);
  void DrawLines(const std::vector<DebugLine>& lines, RenderStats& stats);

  Program standard_[std::size(kLightBuilds)];
  Program unlit_;  // the standard shading without light: base × vertex colour + emission
  Program water_, depth_, silhouette_, quads_, lines_;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::vector<MeshBuffers> pool_;  // oldest first
  GLsizeiptr pooledBytes_ = 0;
  GLuint atlas_ = 0;
  GLuint depthFbo_ = 0, depthTexture_ = 0;
  int depthWidth_ = 0, depthHeight_ = 0;
  // Where each DrawQuads writes: the ring goes round the current stream and moves on to the next,
  // which it takes once the draws sent from it on its last round are done (its fence).
  struct QuadStream {
    GLuint vao = 0, vbo = 0;
    size_t capacity = 0;  // vertices
    GLsync fence = nullptr;
  };
  QuadStream quadStreams_[2];
  size_t quadStream_ = 0;
  StreamRing quadRing_{kQuadRingVertices};
  GLuint quadIbo_ = 0;
  GLuint lineVao_ = 0, lineVbo_ = 0;
  int64_t frame_ = 0;
  // The stencil value the last silhouette marked its pixels with since the stencil was cleared.
  int stencilMark_ = 0;
  // A software rasteriser only starts drawing at a flush: flushing every few dozen draws lets its
  // threads shade the first meshes while the later ones are still being sent.
  bool flushEarly_ = false;
  int drawsSinceFlush_ = 0;

  // Reused every frame, so that a steady frame allocates nothing.
  DrawList drawList_;
  std::vector<Camera*> cameras_;
  std::vector<PointLightInView> cameraLights_;  // what may light the current camera's view
  std::vector<PointLightInView> itemLights_;    // what lights the current mesh
  int64_t pass_ = 0;
  std::vector<QuadVertex> spriteVertices_;
  std::vector<size_t> spriteBatchStarts_;  // first vertex of each run of one blend mode
  ParticleQuads particles_;
  std::vector<float> lineVertices_;
  CornerWelder welder_;
  std::vector<WeldedVertex> weldVertices_;  // scratch for uploads
  std::vector<uint32_t> weldIndices_;

  // Current GL state, to skip calls that change nothing.
  int blend_ = -1;
  int depthWrite_ = -1;
  int cull_ = -1;
};

// Fills `out` with the quads of every playing particle system `camera` sees. Built only when the
// particle simulation is part of the build; otherwise particles are not drawn.
class ParticleBatcher {
 public:
  static void Collect(World& world, const Camera& camera, ParticleQuads& out);
};

}  // namespace engine
