#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {

constexpr float kMinSize = 0.001f;

// Lifts zero, negative, infinite and NaN sizes to kMinSize, so no shape is ever built with a flat
// or inverted extent. The finite test comes first because std::max gives no dependable answer for
// NaN.
float SafeSize(float v) { return std::isfinite(v) ? std::max(v, kMinSize) : kMinSize; }

// Setters keep the old size when handed something that is not a number.
bool Usable(const Collider& c, float v) {
  if (std::isfinite(v)) return true;
  log::Warn("physics: " + c.Object().Name() + ": ignored a collider size that is not a finite number");
  return false;
}
Vec3 AbsScale(const Vec3& s) { return Vec3(std::abs(s.x), std::abs(s.y), std::abs(s.z)); }
float MaxComponent(const Vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// Bullet keeps a collision margin inside boxes and cylinders; thin shapes need a thinner one.
void FitMargin(btCollisionShape& shape, const Vec3& halfExtents) {
  // The margin is a fifth of the thinnest half extent, capped at 0.04. A disc with a half height
  // of 0.05 gets 0.01; from 0.2 upwards the cap applies.
  const float smallest = std::min(halfExtents.x, std::min(halfExtents.y, halfExtents.z));
  shape.setMargin(std::min(0.04f, smallest * 0.2f));
}

// A triangle-mesh shape that owns its triangles. The holder base is built first, so the mesh exists
// before the shape that reads it.
struct MeshHolder {
  // btBvhTriangleMeshShape keeps only a pointer to the triangles, so they must live as long as the
  // shape does.
  std::unique_ptr<btTriangleMesh> mesh;
};
// Bases are destroyed in reverse order, so the shape goes before the triangles it points to.
// Swapping the two bases would break both construction and destruction.
struct OwnedMeshShape : private MeshHolder, public btBvhTriangleMeshShape {
  explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> m)
      : MeshHolder{std::move(m)}, btBvhTriangleMeshShape(MeshHolder::mesh.get(), true) {}
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Collider

Collider::~Collider() = default;

void Collider::SetTrigger(bool trigger) {
  // Setting the same value again returns early, so a caller may do it every step without forcing a
  // rebuild.
  if (trigger_ == trigger) return;
  trigger_ = trigger;
  MarkShapeChanged();
}

void Collider::SetCenter(const Vec3& center) {
  if (center_ == center) return;
  center_ = center;
  MarkShapeChanged();
}

RigidBody* Collider::AttachedBody() const {
  // Null both for a collider outside the simulation (no state_) and for a static one (a state_
  // without a body).
  return state_ && state_->body ? state_->body->component : nullptr;
}

Vec3 Collider::WorldCenter() const { return Object().transform.TransformPoint(center_); }

Vec3 Collider::ToLocal(const Vec3& worldPoint, Vec3* scale) const {
  const Transform& t = Object().transform;
  if (scale) *scale = AbsScale(t.LossyScale());
  // The result is measured from the shape's centre, not the object's origin, and only the rotation
  // is undone. Distances therefore stay in world units, and callers must compare them with sizes
  // multiplied by the returned scale.
  return glm::inverse(t.Rotation()) * (worldPoint - WorldCenter());
}

void Collider::MarkShapeChanged() {
  // Without a state_ there is no built shape to refresh; the new value is already in the field for
  // the next MakeShape.
  if (!state_) return;
  if (auto* physics = GetWorld().FindSystem<PhysicsWorld>()) physics->MarkDirty(*this);
}

void Collider::OnEnable() { GetWorld().System<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
  // The physics world may not be there, in which case there is nothing to leave; OnEnable, by
  // contrast, relies on getting one.
  if (auto* physics = GetWorld().FindSystem<PhysicsWorld>()) physics->Unregister(*this);
}

void Collider::OnRemove() {
  if (auto* physics = GetWorld().FindSystem<PhysicsWorld>()) physics->Forget(*this);
}

// ---------------------------------------------------------------------------------------------
// SphereCollider

SphereCollider::SphereCollider(float radius) : radius_(SafeSize(radius)) {}

void SphereCollider::SetRadius(float radius) {
  if (!Usable(*this, radius)) return;
  // Compared after clamping, so that asking for -1 when the radius is already 0.001 counts as no
  // change.
  const float r = SafeSize(radius);
  if (r == radius_) return;
  radius_ = r;
  MarkShapeChanged();
}

float SphereCollider::WorldRadius() const {
  // A sphere cannot stretch, so the largest absolute scale component wins: radius 0.5 under scale
  // (1, -3, 2) gives 1.5.
  return radius_ * MaxComponent(AbsScale(Object().transform.LossyScale()));
}

bool SphereCollider::ContainsPoint(const Vec3& worldPoint) const {
  const float r = WorldRadius();
  const Vec3 d = worldPoint - WorldCenter();
  // Squared lengths avoid a square root; the strict comparison puts a point exactly on the surface
  // outside.
  return glm::dot(d, d) < r * r;
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const Vec3& scale) const {
  // Clamped again after scaling, since an object scale of 0 would otherwise bring a valid radius
  // down to 0.
  return std::make_unique<btSphereShape>(SafeSize(radius_ * MaxComponent(scale)));
}

// ---------------------------------------------------------------------------------------------
// BoxCollider

BoxCollider::BoxCollider(const Vec3& size) : size_(SafeSize(size.x), SafeSize(size.y), SafeSize(size.z)) {}

void BoxCollider::SetSize(const Vec3& size) {
  // One check covers all three edges, because a NaN or infinite component makes the sum NaN or
  // infinite as well.
  if (!Usable(*this, size.x + size.y + size.z)) return;
  const Vec3 s(SafeSize(size.x), SafeSize(size.y), SafeSize(size.z));
  if (s == size_) return;
  size_ = s;
  MarkShapeChanged();
}

bool BoxCollider::ContainsPoint(const Vec3& worldPoint) const {
  Vec3 scale;
  const Vec3 local = ToLocal(worldPoint, &scale);
  // Size (2, 2, 2) under scale (3, 1, 1) gives half extents (3, 1, 1), so a local x of 2.5 is
  // inside.
  const Vec3 half = size_ * scale * 0.5f;
  return std::abs(local.x) < half.x && std::abs(local.y) < half.y && std::abs(local.z) < half.z;
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vec3& scale) const {
  const Vec3 half(SafeSize(size_.x * scale.x * 0.5f), SafeSize(size_.y * scale.y * 0.5f),
                  SafeSize(size_.z * scale.z * 0.5f));
  // btBoxShape takes half extents, hence the 0.5 above.
  auto shape = std::make_unique<btBoxShape>(ToBt(half));
  FitMargin(*shape, half);
  return shape;
}

// ---------------------------------------------------------------------------------------------
// CylinderCollider

CylinderCollider::CylinderCollider(float radius, float height)
    : radius_(SafeSize(radius)), height_(SafeSize(height)) {}

void CylinderCollider::SetRadius(float radius) {
  if (!Usable(*this, radius)) return;
  const float r = SafeSize(radius);
  if (r == radius_) return;
  radius_ = r;
  MarkShapeChanged();
}

bool CylinderCollider::ContainsPoint(const Vec3& worldPoint) const {
  Vec3 scale;
  const Vec3 local = ToLocal(worldPoint, &scale);
  // The cross-section stays round: the larger of the x and z scales sets the radius, here and in
  // MakeShape, so both must change together.
  const float r = radius_ * std::max(scale.x, scale.z);
  return std::abs(local.y) < height_ * scale.y * 0.5f && local.x * local.x + local.z * local.z < r * r;
}

std::unique_ptr<btCollisionShape> CylinderCollider::MakeShape(const Vec3& scale) const {
  const float r = SafeSize(radius_ * std::max(scale.x, scale.z));
  const Vec3 half(r, SafeSize(height_ * scale.y * 0.5f), r);
  // btCylinderShape stands along y and takes half extents. Radius 0.5 and height 1 under scale (2,
  // 4, 1) give (1, 2, 1).
  auto shape = std::make_unique<btCylinderShape>(ToBt(half));
  FitMargin(*shape, half);
  return shape;
}

// ---------------------------------------------------------------------------------------------
// MeshCollider

MeshCollider::MeshCollider(std::vector<Vec3> vertices, std::vector<int> triangles)
    : vertices_(std::move(vertices)) {
  const int count = static_cast<int>(vertices_.size());
  int dropped = 0;
  // Writing the bound as i + 2 keeps an empty list from wrapping the unsigned size and leaves out
  // an incomplete last triple: five indices yield one triangle.
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
      ++dropped;
      continue;
    }
    // Only triples checked against the vertex count are kept, which lets MakeShape index vertices_
    // without testing again.
    triangles_.insert(triangles_.end(), {a, b, c});
  }
  if (dropped > 0 || triangles.size() % 3 != 0) {
    log::Warn("physics: mesh collider: dropped " + std::to_string(dropped) +
              " triangle(s) with vertex indices outside the " + std::to_string(count) + " vertices");
  }
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const Vec3& scale) const {
  auto mesh = std::make_unique<btTriangleMesh>();
  // Bullet's triangle mesh gets its own copy of the points with the scale already applied, so a
  // change of scale needs a new shape.
  for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    mesh->addTriangle(ToBt(vertices_[static_cast<size_t>(triangles_[i])] * scale),
                      ToBt(vertices_[static_cast<size_t>(triangles_[i + 1])] * scale),
                      ToBt(vertices_[static_cast<size_t>(triangles_[i + 2])] * scale));
  }
  if (mesh->getNumTriangles() == 0) {
    // Bullet cannot build a tree over nothing; an empty mesh touches nothing anyway.
    return std::make_unique<btEmptyShape>();
  }
  return std::make_unique<OwnedMeshShape>(std::move(mesh));
}

}  // namespace engine
