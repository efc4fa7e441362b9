#pragma once
// What a fuzz target asks of a mesh built from what it read: whole triangles, every index naming a
// vertex, every vertex a finite point.

#include <cstdint>

#include "engine/render/mesh.h"
#include "fuzz/finite.h"
#include "fuzz/fuzz_check.h"

namespace fuzz {

inline void CheckMesh(const engine::Mesh& mesh) {
  const auto& vertices = mesh.Vertices();
  const auto& indices = mesh.Indices();
  Check(!vertices.empty() && !indices.empty() && indices.size() % 3 == 0, "a mesh without whole triangles");
  for (const uint32_t index : indices) Check(index < vertices.size(), "an index past the vertices");
  for (const auto& v : vertices) {
    Check(IsFinite(v.position), "a vertex that is not a finite point");
  }
}

}  // namespace fuzz
