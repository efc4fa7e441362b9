#include "engine/physics/trigger_overlap.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <new>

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

// Walks the mesh's triangles near the centre (mesh space), keeping the nearest.
struct NearestTriangle : btTriangleCallback {
  NearestTriangle(const btVector3& centre, btScalar reach) : centre(centre), bestSquared(reach * reach) {}
  void processTriangle(btVector3* t, int, int) override {
    const btVector3 q = ClosestOnTriangle(centre, t[0], t[1], t[2]);
    const btScalar d = (centre - q).length2();
    if (d >= bestSquared) return;
    bestSquared = d;
    nearest = q;
    faceNormal = (t[1] - t[0]).cross(t[2] - t[0]);
    found = true;
  }
  btVector3 centre;
  btScalar bestSquared;
  btVector3 nearest{0, 0, 0};
  btVector3 faceNormal{0, 1, 0};
  bool found = false;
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
    NearestTriangle nearest(meshPose.invXform(sphereWrap->getWorldTransform().getOrigin()), reach);
    const btVector3 box(reach, reach, reach);
    mesh->processAllTriangles(&nearest, nearest.centre - box, nearest.centre + box);
    if (!nearest.found) return;

    // As Bullet's sphere-triangle test: the normal runs from the triangle to the centre, or along
    // the face when the centre lies on it.
    const btScalar distance = btSqrt(nearest.bestSquared);
    btVector3 normal = nearest.faceNormal;
    if (distance > SIMD_EPSILON) {
      normal = (nearest.centre - nearest.nearest) / distance;
    } else if (normal.length2() > SIMD_EPSILON) {
      normal.normalize();
    } else {
      normal.setValue(0, 1, 0);
    }
    // The manifold holds the sphere first: the normal and the point are on the mesh's side.
    result->addContactPoint(meshPose.getBasis() * normal, meshPose * nearest.nearest, distance - radius);
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_) manifolds.push_back(manifold_);
  }

 private:
  btPersistentManifold* manifold_ = nullptr;
  bool swapped_;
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
