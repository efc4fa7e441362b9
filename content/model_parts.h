#pragma once
// Internal to content: small helpers for placing primitives into combined low-poly meshes.

#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"

namespace content::model_parts {

// Translation, then Euler rotation (degrees, z x y as everywhere), then a per-axis scale.
inline engine::Mat4 Place(const engine::Vec3& position, const engine::Vec3& euler = engine::Vec3(0.0f),
                          const engine::Vec3& scale = engine::Vec3(1.0f)) {
  return glm::translate(engine::Mat4(1.0f), position) * glm::mat4_cast(engine::QuatFromEuler(euler)) *
         glm::scale(engine::Mat4(1.0f), scale);
}

// Collects parts and combines them; every part is scaled by one factor about the node's origin.
class PartList {
 public:
  explicit PartList(float scale) : scale_(glm::scale(engine::Mat4(1.0f), engine::Vec3(scale))) {}
  void Add(std::shared_ptr<engine::Mesh> mesh, const engine::Mat4& place, const engine::Vec4& color) {
    parts_.push_back(engine::MeshPart{std::move(mesh), scale_ * place, color});
  }
  bool Empty() const { return parts_.empty(); }
  std::shared_ptr<engine::Mesh> Combine(std::string name) const {
    return engine::CombineMeshes(parts_, std::move(name));
  }

 private:
  engine::Mat4 scale_;
  std::vector<engine::MeshPart> parts_;
};

// A colour scaled toward black (shade < 1) keeping its alpha.
inline engine::Vec4 Shade(const engine::Vec4& c, float shade) {
  return engine::Vec4(engine::Vec3(c) * shade, c.w);
}

}  // namespace content::model_parts
