#pragma once
// MeshRenderer: draws a mesh with a material at its object's transform, on its object's layer.
// Objects switched off (or a renderer disabled) are not drawn.

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class OcclusionSilhouette;

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
      : mesh(std::move(mesh)), material(std::move(material)) {}

  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;  // none: a plain lit white
  // Multiplies the material's base colour for this renderer only (a hit flash, a team shade).
  Vec4 tint{1.0f};

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  int registryIndex_ = -1;
  // The silhouette above it, as RenderSystem found it when it collected the draw list numbered
  // `silhouetteStamp_` (an older number: none).
  const OcclusionSilhouette* silhouette_ = nullptr;
  uint64_t silhouetteStamp_ = 0;
};

}  // namespace engine
