#include "engine/physics/trigger_overlap.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <new>
#include <vector>

namespace engine {

namespace {

bool IsTrigger(const btCollisionObjectWrapper* w) {
  return (w->getCollisionObject()->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// The point of triangle abc nearest to p (the region test of Ericson's "Real-Time Collision
// Detection", 5.1.5).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
  const btVector3 ab = b - a, ac = c - a, ap = p - a;
  const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const btVector3 bp = p - b;
  const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const btScalar vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const btVector3 cp = p - c;
  const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const btScalar vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const btScalar va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const btScalar denom = 1 / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// The triangles of a mesh within a box, copied out (mesh space) into a kept list.
struct TrianglesInBox : btTriangleCallback {
  explicit TrianglesInBox(std::vector<btVector3>& corners) : corners(corners) { corners.clear(); }
  void processTriangle(btVector3* t, int, int) override { corners.insert(corners.end(), {t[0], t[1], t[2]}); }
  std::vector<btVector3>& corners;
};

class SphereMeshAlgorithm : public btCollisionAlgorithm {
 public:
  SphereMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* sphere,
                      const btCollisionObjectWrapper* mesh, bool swapped)
      : btCollisionAlgorithm(info), swapped_(swapped) {
    manifold_ = m_dispatcher->getNewManifold(sphere->getCollisionObject(), mesh->getCollisionObject());
  }
  ~SphereMeshAlgorithm() override {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo&, btManifoldResult* result) override {
    const btCollisionObjectWrapper* sphereWrap = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* meshWrap = swapped_ ? body0 : body1;
    const auto* sphere = static_cast<const btSphereShape*>(sphereWrap->getCollisionShape());
    const auto* mesh = static_cast<const btConcaveShape*>(meshWrap->getCollisionShape());
    result->setPersistentManifold(manifold_);
    manifold_->clearManifold();

    const btTransform& meshPose = meshWrap->getWorldTransform();
    const btScalar radius = sphere->getRadius();
    const btScalar reach = radius + manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
    const btVector3 centre = meshPose.invXform(sphereWrap->getWorldTransform().getOrigin());
    Gather(*mesh, centre, reach);

    // The nearest of the gathered triangles, as Bullet's sphere-triangle test measures it: the
    // normal runs from the triangle to the centre, or along the face when the centre lies on it.
    btScalar bestSquared = reach * reach;
    const btVector3* best = nullptr;
    btVector3 nearest(0, 0, 0);
    for (size_t i = 0; i < corners_.size(); i += 3) {
      const btVector3 q = ClosestOnTriangle(centre, corners_[i], corners_[i + 1], corners_[i + 2]);
      const btScalar d = (centre - q).length2();
      if (d >= bestSquared) continue;
      bestSquared = d;
      nearest = q;
      best = &corners_[i];
    }
    if (!best) return;
    const btScalar distance = btSqrt(bestSquared);
    btVector3 normal = (best[1] - best[0]).cross(best[2] - best[0]);
    if (distance > SIMD_EPSILON) {
      normal = (centre - nearest) / distance;
    } else if (normal.length2() > SIMD_EPSILON) {
      normal.normalize();
    } else {
      normal.setValue(0, 1, 0);
    }
    // The manifold holds the sphere first: the normal and the point are on the mesh's side.
    result->addContactPoint(meshPose.getBasis() * normal, meshPose * nearest, distance - radius);
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_) manifolds.push_back(manifold_);
  }

 private:
  // A probe moves a little each step: the triangles near it are gathered from the mesh's tree with
  // some slack and reused until the centre has moved past the slack. Any triangle within reach of
  // the centre lies in the gathered box, so the answer is the same as a fresh walk.
  void Gather(const btConcaveShape& mesh, const btVector3& centre, btScalar reach) {
    if (gatheredFrom_ == &mesh && reach == gatheredReach_ && (centre - gatheredAt_).length2() <= kSlack * kSlack)
      return;
    TrianglesInBox found(corners_);
    const btScalar half = reach + kSlack;
    mesh.processAllTriangles(&found, centre - btVector3(half, half, half), centre + btVector3(half, half, half));
    gatheredFrom_ = &mesh;
    gatheredAt_ = centre;
    gatheredReach_ = reach;
  }

  static constexpr btScalar kSlack = 0.5f;

  btPersistentManifold* manifold_ = nullptr;
  bool swapped_;
  std::vector<btVector3> corners_;  // mesh space, three a triangle
  const btConcaveShape* gatheredFrom_ = nullptr;
  btVector3 gatheredAt_{0, 0, 0};
  btScalar gatheredReach_ = 0;
};

}  // namespace

struct TriggerMeshOverlap::CreateFunc : btCollisionAlgorithmCreateFunc {
  explicit CreateFunc(btCollisionAlgorithmCreateFunc* solid, bool meshFirst) : solid(solid) { m_swapped = meshFirst; }

  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1) override {
    if (!IsTrigger(body0) && !IsTrigger(body1)) return solid->CreateCollisionAlgorithm(info, body0, body1);
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereMeshAlgorithm));
    return m_swapped ? new (memory) SphereMeshAlgorithm(info, body1, body0, true)
                     : new (memory) SphereMeshAlgorithm(info, body0, body1, false);
  }

  btCollisionAlgorithmCreateFunc* solid;
};

TriggerMeshOverlap::TriggerMeshOverlap(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config)
    : sphereFirst_(std::make_unique<CreateFunc>(
          config.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE), false)),
      meshFirst_(std::make_unique<CreateFunc>(
          config.getCollisionAlgorithmCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE), true)) {
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE, sphereFirst_.get());
  dispatcher.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, meshFirst_.get());
}

TriggerMeshOverlap::~TriggerMeshOverlap() = default;

}  // namespace engine
