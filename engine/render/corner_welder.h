#pragma once
// CornerWelder: merges a mesh's corners of the same position and colour before upload (normals and
// UVs are dropped). Flat faces need no corners of their own when the shaders take the normal from
// the face itself, so a closed shape ends up with each corner once.
//
// The welder keeps its lookup table and lists from one mesh to the next: once it has met a mesh as
// large, welding another allocates nothing.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/mesh.h"

namespace engine {

class CornerWelder {
 public:
  // `vertices` gets each distinct corner once, in the order of first use; `indices` the mesh's
  // triangles in their order. Both are refilled. Indices must be below the vertex count.
  void Weld(const Mesh& mesh, std::vector<WeldedVertex>& vertices, std::vector<uint32_t>& indices);

 private:
  using Key = std::array<uint32_t, 7>;  // the bits of position and colour, −0 taken as +0

  std::vector<uint32_t> slots_;  // open addressing by the key's hash: 1 + index into keys_, 0 free
  std::vector<Key> keys_;        // of each welded corner
  std::vector<uint32_t> remap_;  // mesh vertex → welded corner
};

}  // namespace engine
