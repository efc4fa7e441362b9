#pragma once
// Internal to engine/physics: how a trigger sphere meets a triangle mesh.
//
// A trigger only has to know whether it overlaps a shape. Bullet's own sphere-against-mesh pass
// builds a contact for every nearby triangle, with a collision algorithm made and freed for each
// (about 2,000 instructions a triangle); a character's floor probe sits in the floor and meets a
// handful of triangles every step. For a pair where one side is a trigger this pass keeps a single
// contact point instead: the triangle nearest the sphere's centre, at the same distance Bullet
// would report for it. Pairs where neither side is a trigger keep Bullet's pass.

#include <btBulletCollisionCommon.h>

#include <memory>

namespace engine {

class TriggerMeshOverlap {
 public:
  // Registers the pass for sphere and mesh pairs (both orders) on `dispatcher`, handing solid
  // pairs to what `config` made for them.
  TriggerMeshOverlap(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config);
  ~TriggerMeshOverlap();
  TriggerMeshOverlap(const TriggerMeshOverlap&) = delete;
  TriggerMeshOverlap& operator=(const TriggerMeshOverlap&) = delete;

 private:
  struct CreateFunc;
  std::unique_ptr<CreateFunc> sphereFirst_;
  std::unique_ptr<CreateFunc> meshFirst_;
};

}  // namespace engine
