#pragma once
// PixelWaterController: the component of a water surface. Its surface is a flat square grid made
// by CreateMesh when the scene is built (the object's MeshRenderer draws it with a water
// material); during play it only makes sure the camera that shows the water renders the depth
// texture the water's material is shaded from.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Camera;
class Mesh;
}  // namespace engine

class PixelWaterController : public engine::Component {
 public:
  int resolution = 20;                     // grid cells along each side
  float scale = 1.0f;                      // the surface is 10 × scale world units along each side
  engine::Ref<engine::Camera> viewCamera;  // none: the scene's main camera

  void OnCreate() override;

  // Fills `mesh` (or a new mesh named "PixelWater" when none is given) with a grid of `size` × `size`
  // cells (at least 2), `width` along x and `length` along z, centred on the object's origin, facing
  // up; returns it.
  static std::shared_ptr<engine::Mesh> CreateMesh(std::shared_ptr<engine::Mesh> mesh, int size, float width,
                                                  float length);
};
