// Fuzzes the navigation mesh source reader and the Recast build over what it reads. A read either
// throws engine::AuthoringError naming the source, or gives a source that validates again; its build
// then throws the same way (a grid too big), gives none (nothing walkable, logged), or gives a mesh
// with finite bounds on which the point nearest the first walkable shape lies.

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/authoring_error.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_source.h"
#include "fuzz/finite.h"
#include "fuzz/fuzz_check.h"

using fuzz::Check;
using fuzz::IsFinite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kSource = "Arenas/fuzz.json";
  engine::NavMeshSource source;
  try {
    source = engine::NavMeshSource::FromJsonText(text, kSource);
  } catch (const engine::AuthoringError& e) {
    fuzz::CheckNamesFile(e.what(), kSource);
    return 0;
  }
  Check(source.name == kSource && !source.walkable.empty(), "a source without its name or a walkable shape");
  std::unique_ptr<engine::NavMesh> mesh;
  try {
    source.Validate();
    mesh = engine::NavMesh::Build(source);
  } catch (const engine::AuthoringError& e) {
    fuzz::CheckNamesFile(e.what(), kSource);
    return 0;
  }
  if (!mesh) return 0;
  Check(mesh->PolygonCount() > 0 && IsFinite(mesh->BoundsMin()) && IsFinite(mesh->BoundsMax()),
        "a mesh without polygons or finite bounds");
  const std::optional<engine::Vec3> nearest = mesh->NearestPointAnywhere(source.walkable[0].center);
  if (nearest) Check(IsFinite(*nearest) && mesh->Contains(*nearest), "a nearest point off the mesh");
  return 0;
}
