// Fuzzes the effect file reader. A read either throws engine::AuthoringError naming the file, or gives a tree
// whose meshes are whole (every index names a vertex, every position is a finite number), whose
// particle systems keep their limits and whose body sits on a real layer.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "content/effect_library.h"
#include "engine/render/mesh.h"
#include "fuzz/fuzz_check.h"

using fuzz::Check;

namespace {

void CheckNode(const content::EffectNode& node) {
  if (node.mesh) {
    const auto& vertices = node.mesh->Vertices();
    Check(!vertices.empty() && node.material != nullptr, "a mesh without vertices or material");
    for (const uint32_t index : node.mesh->Indices())
      Check(index < vertices.size(), "an index past the vertices");
    for (const auto& v : vertices) {
      Check(std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.position.z),
            "a vertex that is not a finite point");
    }
  }
  if (node.hasParticles) {
    const engine::ParticleSystemDefinition& d = node.particles;
    Check(d.duration > 0.0f && d.maxParticles >= 1 && d.maxParticles <= 100000, "particles out of range");
  }
  for (const content::EffectNode& child : node.children) CheckNode(child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string file = "Effects/fuzz.json";
  content::EffectSpec spec;
  try {
    spec = content::EffectLibrary::Parse("fuzz", text, file);
  } catch (const engine::AuthoringError& e) {
    fuzz::CheckNamesFile(e.what(), file);
    return 0;
  }
  Check(spec.name == "fuzz" && spec.root.name == "fuzz" && spec.file == file, "the effect lost its name");
  if (spec.hasBody) Check(spec.bodyRadius > 0.0f && spec.bodyLayer >= 0 && spec.bodyLayer < 32, "a bad body");
  CheckNode(spec.root);
  return 0;
}
