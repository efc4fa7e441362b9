#pragma once
// MeshCombiner: merges the meshes of several scene objects into one mesh, so that static decoration
// draws as one object. Nothing calls CombineMeshes during play: the scene's builder calls it once
// the parts are placed, then removes the parts.
//
// The merged mesh is drawn by the combiner's own MeshRenderer, with one material for every part:
// each part's colour (its material's base colour times its renderer's tint) goes into its vertex
// colours, so with a plain white material of the parts' kind (lit, opaque) the merged mesh draws
// what its parts drew. The combiner's object sits at the world origin without rotation or scale,
// so that the merged vertices, in world coordinates, line up with the parts.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Mesh;
class MeshRenderer;
}  // namespace engine

class MeshCombiner : public engine::Component {
 public:
  std::vector<engine::Ref<engine::MeshRenderer>> meshArray;  // the meshes to merge

  // Merges `meshArray`, in order, into a new mesh in world coordinates and gives it to the MeshRenderer
  // on this object. Entries that are none (their objects removed) or hold no mesh add nothing.
  std::shared_ptr<engine::Mesh> CombineMeshes();
};
