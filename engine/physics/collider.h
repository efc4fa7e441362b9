#pragma once
// Colliders: the collision shapes of scene objects. A collider takes its physics layer from its
// object (GameObject::Layer, 0 to 31) and follows the object's world position, rotation and scale.
//
// - On an object with a RigidBody, the first collider there (a solid one before a trigger) is the
//   body's shape and moves with the simulation.
// - Any other collider of a body's object, or on a child of it (a probe, a sensing ring), moves
//   with its object and counts as part of that body: it never touches the body's other colliders.
// - Elsewhere it is static: the floor, walls, pick-up volumes. Moving its object moves it.
//
// A trigger reports OnTriggerEnter/OnTriggerExit and pushes nothing. Solid colliders report
// OnContact once when they begin to touch. Handlers go to the components of the collider's own
// object (see PhysicsWorld). A collider on a switched-off object, or disabled, leaves the
// simulation at once; a removed one at the next physics step or the end of the frame, whichever
// comes first. Either way its trigger overlaps end with exits.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class btCollisionShape;

namespace engine {

class PhysicsWorld;
class RigidBody;
struct ColliderState;

class Collider : public Component {
 public:
  ~Collider() override;

  bool IsTrigger() const { return trigger_; }
  void SetTrigger(bool trigger);
  // Offset of the shape's centre from the object's origin, in the object's local frame (scaled).
  const Vec3& Center() const { return center_; }
  void SetCenter(const Vec3& center);
  // Surface friction coefficient (>= 0) and bounciness (0: none, 1: fully elastic).
  float Friction() const { return friction_; }
  float Bounciness() const { return bounciness_; }

  // The body this collider moves with while in the simulation, or none for a static collider.
  RigidBody* AttachedBody() const;
  // In the simulation now (active, enabled, registered).
  bool InSimulation() const { return state_ != nullptr; }
  // Identifies the collider for the physics world's ordering; 0 until it first joins.
  uint32_t Id() const { return id_; }

  // The shape's centre in world space.
  Vec3 WorldCenter() const;
  // Whether a world point lies inside the shape. A ray cast that starts inside a collider passes
  // through it, as rays from a character's own centre must.
  virtual bool ContainsPoint(const Vec3& worldPoint) const = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnRemove() override;

 protected:
  Collider() = default;
  // Builds the Bullet shape for the object's world scale, centred on the collider's origin.
  virtual std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const = 0;
  // Whether this shape may move with a dynamic body (triangle meshes may not).
  virtual bool CanBeBodyShape() const { return true; }
  // A shape parameter changed: the shape is rebuilt before the next step or query.
  void MarkShapeChanged();
  // The object's world point expressed in the collider's unscaled local frame, and the scale.
  Vec3 ToLocal(const Vec3& worldPoint, Vec3* scale) const;

 private:
  friend class ColliderOwners;
  friend class PhysicsWorld;

  ColliderState* state_ = nullptr;
  uint32_t id_ = 0;
  Vec3 center_{0.0f};
  float friction_ = 0.5f;
  float bounciness_ = 0.0f;
  bool trigger_ = false;
};

// A sphere of `radius` units (scaled by the largest of the object's scale components).
class SphereCollider final : public Collider {
 public:
  explicit SphereCollider(float radius = 0.5f);
  float Radius() const { return radius_; }
  // Changes the radius at run time (> 0; smaller values are raised to 0.001, NaN is ignored).
  void SetRadius(float radius);
  // The radius in world units, with the object's scale.
  float WorldRadius() const;
  bool ContainsPoint(const Vec3& worldPoint) const override;

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;

 private:
  float radius_;
};

// A box with edge lengths `size` (x, y, z) in the object's local frame, before scaling.
class BoxCollider final : public Collider {
 public:
  explicit BoxCollider(const Vec3& size = Vec3(1.0f));
  const Vec3& Size() const { return size_; }
  // Edge lengths, each > 0 (smaller values are raised to 0.001).
  void SetSize(const Vec3& size);
  bool ContainsPoint(const Vec3& worldPoint) const override;

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;

 private:
  Vec3 size_;
};

// An upright cylinder (a disc when flat) of `radius` and `height` along the object's local y.
class CylinderCollider final : public Collider {
 public:
  CylinderCollider(float radius = 0.5f, float height = 1.0f);
  float Radius() const { return radius_; }
  float Height() const { return height_; }
  void SetRadius(float radius);
  bool ContainsPoint(const Vec3& worldPoint) const override;

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;

 private:
  float radius_;
  float height_;
};

// A static triangle mesh in the object's local frame (floors of any outline). It never moves with a
// dynamic body; on a body's object it stays a collider of its own that follows the object.
class MeshCollider final : public Collider {
 public:
  // `triangles` holds three vertex indices per triangle; bad indices are dropped with a warning.
  MeshCollider(std::vector<Vec3> vertices, std::vector<int> triangles);
  const std::vector<Vec3>& Vertices() const { return vertices_; }
  const std::vector<int>& Triangles() const { return triangles_; }
  bool ContainsPoint(const Vec3&) const override { return false; }

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;
  bool CanBeBodyShape() const override { return false; }

 private:
  std::vector<Vec3> vertices_;
  std::vector<int> triangles_;
};

}  // namespace engine
