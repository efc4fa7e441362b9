/*
 * Collects mesh, world matrix and colour from the usable entries, has the engine merge them, and
 * puts the result on this object's own renderer. The source renderers are only read; nothing here
 * hides or removes them.
 */
#include "decoration/mesh_combiner.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

std::shared_ptr<engine::Mesh> MeshCombiner::CombineMeshes() {
  engine::log::Info("Combining " + engine::IntToText(static_cast<int64_t>(meshArray.size())) + " meshes.");
  std::vector<engine::MeshPart> parts;
  parts.reserve(meshArray.size());
  for (const engine::Ref<engine::MeshRenderer>& entry : meshArray) {
    const engine::MeshRenderer* renderer = entry.Get();
    if (!renderer || !renderer->mesh) continue;
    // A renderer without a material counts as white, so its part keeps just the tint.
    const engine::Vec4 base = renderer->material ? renderer->material->baseColor : engine::Vec4(1.0f);
    parts.push_back(
        engine::MeshPart{renderer->mesh, renderer->Object().transform.WorldMatrix(), base * renderer->tint});
  }
  std::shared_ptr<engine::Mesh> combined = engine::CombineMeshes(parts, Object().Name());
  combined->MarkChanged();
  // Without a renderer here the merged mesh isn't drawn, but the caller still receives it.
  if (auto* holder = Object().GetComponent<engine::MeshRenderer>()) {
    holder->mesh = combined;
  } else {
    engine::log::Warn("MeshCombiner on '" + Object().Name() + "': no MeshRenderer to draw the combined mesh");
  }
  return combined;
}
