#include "content/effect_templates.h"

#include "content/effect_library.h"
#include "content/mesh_pulse.h"
#include "content/particle_group.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/point_light.h"
#include "engine/render/sprite.h"

namespace content {

namespace {

// Searches all depths below the node but leaves out the node itself, whose own system the caller
// tests separately.
bool HasChildSystems(const EffectNode& node) {
  for (const EffectNode& child : node.children) {
    if (child.hasParticles || HasChildSystems(child)) return true;
  }
  return false;
}

void AddComponents(engine::GameObject& object, const EffectNode& node) {
  if (node.hasParticles) {
    if (node.sharedParticles) {
      object.AddComponent<engine::ParticleSystem>(node.sharedParticles);
    } else {
      object.AddComponent<engine::ParticleSystem>(node.particles);
    }
  }
  if (node.mesh) object.AddComponent<engine::MeshRenderer>(node.mesh, node.material);
  if (node.hasSprite) {
    auto& sprite = object.AddComponent<engine::Sprite>(node.spriteShape, node.spriteSize, node.spriteColor);
    sprite.blend = node.spriteBlend;
    sprite.sortingOrder = node.spriteSortingOrder;
  }
  if (node.hasLight) {
    auto& light = object.AddComponent<engine::PointLight>();
    light.color = node.lightColor;
    light.intensity = node.lightIntensity;
    light.range = node.lightRange;
  }
  if (node.hasPulse) object.AddComponent<MeshPulse>(node.pulse);
}

void BuildChildren(engine::World& world, engine::GameObject& parent, const EffectNode& node) {
  for (const EffectNode& childNode : node.children) {
    engine::GameObject& child = world.CreateObject(childNode.name, &parent);
    child.transform.SetLocalPosition(childNode.position);
    child.transform.SetLocalRotation(engine::QuatFromEuler(childNode.rotation));
    child.transform.SetLocalScale(childNode.scale);
    AddComponents(child, childNode);
    BuildChildren(world, child, childNode);
    // Switched off last, once the object has its components and its whole subtree.
    if (!childNode.active) child.SetActive(false);
  }
}

}  // namespace

const std::vector<std::string>& EffectNames() {
  static const std::vector<std::string> kNames = {
      "fireball",         "muzzleFlash", "hit",         "explosion", "burnEffects", "deathEffects", "shield",
      "shieldStopEffect", "avatarAura",  "avatarSword", "footprint", "trap",        "lavaGlow"};
  return kNames;
}

// An unknown name or a null library throws here, when the template is made, not at the first
// spawn.
engine::ObjectTemplate BuildEffectTemplate(std::shared_ptr<const EffectLibrary> library,
                                           std::string_view name) {
  const EffectSpec* spec = library ? library->Find(name) : nullptr;
  if (!spec) throw engine::AuthoringError("effects", "", "no effect named \"" + std::string(name) + "\"");
  // `spec` points into the library's map, so the function also captures the shared pointer: it
  // keeps the library alive as long as a template may still be instantiated.
  return engine::ObjectTemplate(spec->name, [library, spec](engine::GameObject& root) {
    engine::World& world = root.GetWorld();
    AddComponents(root, spec->root);
    BuildChildren(world, root, spec->root);
    // A group is added only when the root has a system of its own and there is at least one below
    // it to go with it.
    if (spec->root.hasParticles && HasChildSystems(spec->root)) root.AddComponent<ParticleGroup>();
    if (spec->hasBody) {
      engine::RigidBodyDefinition body;
      body.useGravity = false;
      body.freezeRotation = true;
      root.AddComponent<engine::SphereCollider>(spec->bodyRadius);
      root.AddComponent<engine::RigidBody>(body);
      // Must follow BuildChildren, since the layer reaches only objects that already exist.
      root.SetLayerRecursively(spec->bodyLayer);
    }
  });
}

void PlayWholeEffect(engine::GameObject& root) {
  for (auto* system : root.GetComponentsInChildren<engine::ParticleSystem>(true)) system->Play();
}

}  // namespace content
