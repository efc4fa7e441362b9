#include "content/arena_parts.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace content::arena_parts {

engine::GameObject& MeshObject(engine::World& world, const char* name, engine::GameObject& parent,
                               std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                               const engine::Vec3& localPosition) {
  engine::GameObject& o = world.CreateObject(name, &parent);
  o.transform.SetLocalPosition(localPosition);
  o.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
  return o;
}

}  // namespace content::arena_parts
