#pragma once
// Primitives: the low-poly shapes content builds its models from. Every shape is centred on the
// origin (the plane and grid lie in the x-z plane facing +y), faces outward, and has flat faces:
// each triangle owns its three vertices and carries its face's normal. Sizes are world units;
// segment counts are clamped to the limits given.

#include <memory>

#include "engine/render/mesh.h"

namespace engine {

class Primitives {
 public:
  // 12 triangles; `size` is the full edge length along x, y, z.
  static std::shared_ptr<Mesh> Box(const Vec3& size = Vec3(1.0f), const Vec4& color = Vec4(1.0f));
  // Latitude-longitude sphere: 2 × segments × (rings − 1) triangles.
  // segments 3..64 around the y axis, rings 2..32 from pole to pole.
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 10, int rings = 6,
                                      const Vec4& color = Vec4(1.0f));
  // Upright along y, from −height/2 to +height/2: 4 × segments triangles (segments 3..64).
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 10,
                                        const Vec4& color = Vec4(1.0f));
  // Base at −height/2, apex at +height/2: 2 × segments triangles (segments 3..64).
  static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 10,
                                    const Vec4& color = Vec4(1.0f));
  // Upright along y, total height including both caps (at least 2 × radius):
  // 4 × segments × capRings triangles (segments 3..64, capRings 1..16).
  static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 10,
                                       int capRings = 3, const Vec4& color = Vec4(1.0f));
  // A flat square of `cells` × `cells` squares (1..512) measuring width × length: 2 × cells² triangles.
  static std::shared_ptr<Mesh> Grid(float width = 10.0f, float length = 10.0f, int cells = 10,
                                    const Vec4& color = Vec4(1.0f));
  // A single quad: 2 triangles.
  static std::shared_ptr<Mesh> Plane(float width = 1.0f, float length = 1.0f,
                                     const Vec4& color = Vec4(1.0f)) {
    return Grid(width, length, 1, color);
  }
  // Ring about the y axis: 2 × segments × sides triangles (segments 3..64, sides 3..32).
  static std::shared_ptr<Mesh> Torus(float ringRadius = 0.5f, float tubeRadius = 0.15f, int segments = 16,
                                     int sides = 6, const Vec4& color = Vec4(1.0f));
};

}  // namespace engine
