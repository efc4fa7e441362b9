#include "engine/render/render_system.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/occlusion_silhouette.h"
#include "engine/render/point_light.h"
#include "engine/render/sprite.h"

namespace engine {

namespace {

// The six planes of a view-projection matrix, each (normal, distance) with the inside positive.
std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
  // GLM indexes by column first, so a row takes one element from each column. A point is inside
  // when each of its clip x, y and z lies between -w and w, which gives row3 plus or minus each
  // other row.
  const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  std::array<Vec4, 6> planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  // With unit normals the plane equation yields world units, so SphereVisible can compare it with
  // a radius.
  for (Vec4& p : planes) p /= glm::length(Vec3(p));
  return planes;
}

// Errs towards drawing: a sphere just outside a corner of the view can pass, but one that touches
// the view does not fail. With radius 0.5, a centre 0.4 outside a plane passes and one 0.6 outside
// is dropped.
bool SphereVisible(const std::array<Vec4, 6>& planes, const Vec3& centre, float radius) {
  for (const Vec4& p : planes) {
    if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
  }
  return true;
}

// The first three columns are the turned and scaled axes, so the longest gives the largest scale:
// (1, 3, 2) yields 3. Squared lengths are compared so that one root is enough.
float MaxScale(const Mat4& m) {
  return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                             glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

}  // namespace

// Adds `item` to the registry and remembers where; the last entry fills a removed one's place.
template <class T>
void RenderSystem::AddTo(std::vector<T*>& list, T& item) {
  // An index of -1 means unregistered; registering twice must not add a second entry, as the item
  // can remember just one place.
  if (item.registryIndex_ >= 0) return;
  item.registryIndex_ = static_cast<int>(list.size());
  list.push_back(&item);
}

// Takes constant time but changes the order: removing B from A, B, C leaves A, C, with C's index
// now 1.
template <class T>
void RenderSystem::RemoveFrom(std::vector<T*>& list, T& item) {
  if (item.registryIndex_ < 0) return;
  const auto i = static_cast<size_t>(item.registryIndex_);
  list[i] = list.back();
  list[i]->registryIndex_ = item.registryIndex_;
  list.pop_back();
  // Must come last: if the item was itself the final entry, the step that renumbers the moved
  // entry has just written to this same index.
  item.registryIndex_ = -1;
}

RenderSystem::RenderSystem(World& world) : WorldSystem(world) {}
// Defined here because destroying the unique_ptr needs the complete GlRenderer, which the header
// merely declares.
RenderSystem::~RenderSystem() = default;

Camera* RenderSystem::MainCamera() const {
  Camera* lowest = nullptr;
  for (Camera* c : cameras_) {
    if (c->isMain) return c;
    // The strict comparison leaves a tie with the camera registered first.
    if (!lowest || c->depth < lowest->depth) lowest = c;
  }
  return lowest;
}

namespace {

// The pixels of the camera's rectangle that a world box may cover (from its bottom-left corner),
// clamped to the rectangle; a box reaching behind the near plane may cover all of it.
Vec4 ScreenArea(const Camera& camera, const Bounds& box) {
  const Vec4 rect = camera.PixelRect();
  // Starts inside out, so the first corner sets both limits.
  Vec2 low(1e30f), high(-1e30f);
  for (int i = 0; i < 8; ++i) {
    // The three bits of i pick the corner: 5 is binary 101 and takes max x, min y, max z.
    const Vec3 corner((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                      (i & 4) ? box.max.z : box.min.z);
    const Vec3 screen = camera.WorldToScreen(corner);
    // A point at or behind the near plane has no usable screen position, so the box is taken to
    // cover everything.
    if (screen.z <= camera.nearClip) return Vec4(0.0f, 0.0f, rect.z, rect.w);
    low = glm::min(low, Vec2(screen) - Vec2(rect));
    high = glm::max(high, Vec2(screen) - Vec2(rect));
  }
  low = glm::max(low, Vec2(0.0f));
  high = glm::min(high, Vec2(rect.z, rect.w));
  // A box off to the left, say x from -50 to -10, ends with low 0 and high -10; the size then
  // becomes 0 instead of negative.
  return Vec4(low, glm::max(high - low, Vec2(0.0f)));
}

// Shared edges count as overlap, so even a box of zero size can match and a doubtful item is
// drawn.
bool Overlap(const Vec4& a, const Vec4& b) {
  return a.x <= b.x + b.z && b.x <= a.x + a.z && a.y <= b.y + b.w && b.y <= a.y + a.w;
}

}  // namespace

bool RenderSystem::DepthTextureArea(const Camera& camera, const DrawList& list, Vec4& area) {
  if (camera.depthTextureMode != DepthTextureMode::kDepth) return false;
  bool found = false;
  Vec2 low(0.0f), high(0.0f);
  for (const std::vector<DrawItem>* items : {&list.opaque, &list.silhouetted, &list.blended}) {
    for (const DrawItem& item : *items) {
      const Material* m = item.renderer->material.get();
      if (!m || m->kind != MaterialKind::kWater) continue;
      // The water reads the texture at the middle of its pixel blocks, up to a block away.
      const Vec4 a = ScreenArea(camera, item.world);
      const float pad = std::max(m->pixelSize, 1.0f) + 1.0f;
      const Vec2 l = Vec2(a) - pad, h = Vec2(a) + Vec2(a.z, a.w) + pad;
      low = found ? glm::min(low, l) : l;
      high = found ? glm::max(high, h) : h;
      found = true;
    }
  }
  if (!found) return false;
  const Vec4 rect = camera.PixelRect();
  low = glm::max(glm::floor(low), Vec2(0.0f));
  high = glm::min(glm::ceil(high), Vec2(rect.z, rect.w));
  area = Vec4(low, glm::max(high - low, Vec2(0.0f)));
  return area.z > 0.0f && area.w > 0.0f;
}

// Both rectangles are measured from the camera's own corner, so `area` must come from the same
// camera.
bool RenderSystem::MayCover(const Camera& camera, const DrawItem& item, const Vec4& area) {
  return Overlap(ScreenArea(camera, item.world), area);
}

void RenderSystem::CamerasInDrawOrder(std::vector<Camera*>& out) const {
  out.assign(cameras_.begin(), cameras_.end());
  // Insertion sort: stable, and unlike std::stable_sort it needs no buffer (cameras are few).
  for (size_t i = 1; i < out.size(); ++i) {
    Camera* c = out[i];
    size_t j = i;
    // Equal depths do not move past each other. Depths 2, 0, 1 become 0, 2, 1 and then 0, 1, 2.
    for (; j > 0 && out[j - 1]->depth > c->depth; --j) out[j] = out[j - 1];
    out[j] = c;
  }
}

void RenderSystem::MarkSilhouetted(GameObject& node, const OcclusionSilhouette& silhouette) const {
  for (const auto& c : node.Components()) {
    if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) {
      r->silhouette_ = &silhouette;
      r->silhouetteStamp_ = collectStamp_;
    }
  }
  for (size_t i = 0; i < node.ChildCount(); ++i) {
    GameObject& child = node.Child(i);
    const auto* own = child.GetComponent<OcclusionSilhouette>();
    if (own && own->registryIndex_ >= 0) continue;
    MarkSilhouetted(child, silhouette);
  }
}

void RenderSystem::CollectDrawList(const Camera& camera, DrawList& out) const {
  out.Clear();
  ++collectStamp_;
  for (const OcclusionSilhouette* s : silhouettes_) MarkSilhouetted(s->Object(), *s);
  const auto planes = FrustumPlanes(camera.ViewProjectionMatrix());
  const Vec3 eye = camera.Object().transform.Position();
  const Vec3 forward = camera.Object().transform.Forward();

  for (const MeshRenderer* r : renderers_) {
    if (!r->mesh || r->mesh->Vertices().empty() || !camera.DrawsLayer(r->Object().Layer())) continue;
    const Mat4 model = r->Object().transform.WorldMatrix();
    const Bounds& b = r->mesh->GetBounds();
    const Vec3 centre = Vec3(model * Vec4(b.Center(), 1.0f));
    const float radius = glm::length(b.Extents()) * MaxScale(model);
    if (!SphereVisible(planes, centre, radius)) continue;
    // The box around the turned box: each world axis spans the sum of what the three turned
    // half-extents contribute to it.
    const Vec3 half = b.Extents();
    Vec3 reach(0.0f);
    for (int axis = 0; axis < 3; ++axis) reach += glm::abs(Vec3(model[axis])) * half[axis];
    DrawItem item{r, model, glm::dot(centre - eye, forward), Bounds{centre - reach, centre + reach}};
    const bool blended = r->material && r->material->blend != BlendMode::kOpaque;
    if (blended) {
      out.blended.push_back(item);
    } else if (r->silhouetteStamp_ == collectStamp_) {
      item.silhouette = r->silhouette_;
      out.silhouetted.push_back(item);
    } else {
      out.opaque.push_back(item);
    }
  }
  // By queue, then near to far: hidden fragments fail the depth test before they are shaded.
  // (Every opaque draw sets its own uniforms anyway, so grouping by material would save nothing.)
  const auto queue = [](const DrawItem& i) { return i.renderer->material ? i.renderer->material->renderQueue : 0; };
  std::sort(out.opaque.begin(), out.opaque.end(), [&](const DrawItem& a, const DrawItem& b) {
    if (queue(a) != queue(b)) return queue(a) < queue(b);
    return a.depth < b.depth;
  });
  // Each silhouette's meshes together, so that it is drawn as one shape.
  std::sort(out.silhouetted.begin(), out.silhouetted.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.silhouette != b.silhouette) return a.silhouette->registryIndex_ < b.silhouette->registryIndex_;
    return a.depth < b.depth;
  });
  std::sort(out.blended.begin(), out.blended.end(), [](const DrawItem& a, const DrawItem& b) {
    const int qa = a.renderer->material->renderQueue, qb = b.renderer->material->renderQueue;
    if (qa != qb) return qa < qb;
    return a.depth > b.depth;
  });

  for (const Sprite* s : sprites_) {
    if (s->color.w <= 0.0f || !camera.DrawsLayer(s->Object().Layer())) continue;
    const Mat4 model = s->Object().transform.WorldMatrix();
    const Vec3 centre = Vec3(model[3]);
    const float radius = 0.5f * glm::length(s->size) * MaxScale(model);
    if (!SphereVisible(planes, centre, radius)) continue;
    out.sprites.push_back(SpriteItem{s, model, glm::dot(centre - eye, forward)});
  }
  std::sort(out.sprites.begin(), out.sprites.end(), [](const SpriteItem& a, const SpriteItem& b) {
    if (a.sprite->sortingOrder != b.sprite->sortingOrder)
      return a.sprite->sortingOrder < b.sprite->sortingOrder;
    return a.depth > b.depth;
  });
}

// Tests the sphere of the light's range, so a lamp outside the view still counts if its light
// reaches in. The position is stored for LightsFor to reuse.
void RenderSystem::CollectPointLights(const Camera& camera, std::vector<PointLightInView>& out) const {
  out.clear();
  const auto planes = FrustumPlanes(camera.ViewProjectionMatrix());
  for (const PointLight* l : lights_) {
    if (l->intensity <= 0.0f || l->range <= 0.0f || !camera.DrawsLayer(l->Object().Layer())) continue;
    const Vec3 at = l->Object().transform.Position();
    if (SphereVisible(planes, at, l->range)) out.push_back(PointLightInView{l, at});
  }
}

void RenderSystem::LightsFor(const DrawItem& item, const std::vector<PointLightInView>& candidates,
                             std::vector<PointLightInView>& out) {
  out.clear();
  // Squared distance from the light to the nearest point of the bounds (0 inside them).
  const auto gap = [&](const PointLightInView& l) {
    // Clamping yields the box's nearest point. For a box from 0 to 2 on each axis and a light at
    // (5, 1, 1), that is (2, 1, 1) and the result 9: range 4 reaches it, range 3 does not.
    const Vec3 d = l.position - glm::clamp(l.position, item.world.min, item.world.max);
    return glm::dot(d, d);
  };
  for (const PointLightInView& l : candidates) {
    if (gap(l) < l.light->range * l.light->range) out.push_back(l);
  }
  // Sorting is needed just to choose which lights to drop; a list within the limit keeps the
  // candidates' order.
  if (out.size() > static_cast<size_t>(kMaxPointLights)) {
    std::partial_sort(out.begin(), out.begin() + kMaxPointLights, out.end(),
                      [&](const PointLightInView& a, const PointLightInView& b) { return gap(a) < gap(b); });
    out.resize(kMaxPointLights);
  }
}

void RenderSystem::DrawLine(const Vec3& from, const Vec3& to, const Vec4& color) {
  debugLines_.push_back(DebugLine{from, to, color});
}

// `lines` must not be this system's own pending list, since a vector cannot insert a range of
// itself.
void RenderSystem::DrawLines(const std::vector<DebugLine>& lines) {
  debugLines_.insert(debugLines_.end(), lines.begin(), lines.end());
}

// The renderer is stored after it has initialised, so a set gl_ means drawing works. A failure
// leaves gl_ empty, and a later call tries again.
bool RenderSystem::EnableDrawing() {
  if (gl_) return true;
  auto gl = std::make_unique<GlRenderer>();
  if (!gl->Initialize()) {
    log::Error("render: drawing is off; the game runs on without a picture");
    return false;
  }
  gl_ = std::move(gl);
  return true;
}

void RenderSystem::DisableDrawing() { gl_.reset(); }

void RenderSystem::OnRender() {
  if (!gl_ || paused_) return;
  stats_ = gl_->Render(*this, world_);
  ++drawnFrames_;
}

// Clears whether or not OnRender drew; otherwise lines would pile up in a paused or windowless
// run.
void RenderSystem::OnEndFrame() { debugLines_.clear(); }

void RenderSystem::Register(Camera& c) { AddTo(cameras_, c); }
void RenderSystem::Unregister(Camera& c) {
  // Cameras are few and their order breaks ties of depth and of the main camera: keep it.
  if (c.registryIndex_ < 0) return;
  cameras_.erase(cameras_.begin() + c.registryIndex_);
  for (size_t i = 0; i < cameras_.size(); ++i) cameras_[i]->registryIndex_ = static_cast<int>(i);
  c.registryIndex_ = -1;
}
void RenderSystem::Register(MeshRenderer& r) { AddTo(renderers_, r); }
void RenderSystem::Unregister(MeshRenderer& r) { RemoveFrom(renderers_, r); }
void RenderSystem::Register(Sprite& s) { AddTo(sprites_, s); }
void RenderSystem::Unregister(Sprite& s) { RemoveFrom(sprites_, s); }
void RenderSystem::Register(PointLight& l) { AddTo(lights_, l); }
void RenderSystem::Unregister(PointLight& l) { RemoveFrom(lights_, l); }
void RenderSystem::Register(OcclusionSilhouette& s) { AddTo(silhouettes_, s); }
void RenderSystem::Unregister(OcclusionSilhouette& s) { RemoveFrom(silhouettes_, s); }

}  // namespace engine
