#pragma once
// EffectLibrary: every effect of the game (fireball, muzzle flash, hit, explosion, burn flames,
// death burst, spawn shield and its stop effect, avatar aura and sword, footprint, the arena trap's
// looping effect, lava glow), read once from assets/Effects/<name>.json and turned into object
// templates on demand.
//
// An effect file describes one object tree:
//
//   {
//     "root":  { components of the root object: "particles", "mesh", "sprite", "light" },
//     "body":  { "radius": 0.35, "layer": 10 },   optional: a gravity-free rigid body with a
//                                                  sphere collider on the root (the fireball)
//     "nodes": [ { "name": "trail", "position": [x, y, z], "rotation": [ex, ey, ez] (degrees),
//                  "scale": s or [x, y, z], "active": true,
//                  "particles": {a particle definition, see particle_definition_json.h},
//                  "mesh": {"shape": "sphere"|"box"|"cylinder"|"cone"|"torus"|"capsule",
//                           "radius", "height", "size": [x, y, z], "tube", "segments", "rings",
//                           "color": rgba, "emission": rgb, "lit": bool,
//                           "blend": "opaque"|"alpha"|"additive", "doubleSided", "renderQueue"},
//                  "sprite": {"shape": "plain"|"softRound"|"footprint"|"blob", "size": [w, h],
//                             "color": rgba, "blend": "alpha"|"additive", "sortingOrder": n},
//                  "light": {"color": rgb, "intensity": i, "range": r},
//                  "pulse": {"delay", "duration", "period", "startScale", "endScale", "startAlpha",
//                            "endAlpha", "followsRootClock"}   (needs a "mesh"; see mesh_pulse.h)
//                  "children": [ nodes ] } ]
//   }
//
// Sizes are world units at scale 1, times seconds, angles degrees. A fault in a file (bad JSON,
// an unknown member, a value out of range, a missing file) throws engine::AuthoringError naming the file
// and the entry, e.g. "Effects/hit.json: nodes[1] (sparks): particles: startLifetime: value -1 is outside ...".

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/mesh_pulse.h"
#include "engine/core/authoring_error.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite.h"

namespace engine {
class Mesh;
class Resources;
}  // namespace engine

namespace content {

// One object of an effect's tree, as read from its file. Meshes and materials are made once at
// load and shared by every instance.
struct EffectNode {
  std::string name;
  engine::Vec3 position{0.0f};
  engine::Vec3 rotation{0.0f};  // Euler degrees
  engine::Vec3 scale{1.0f};
  bool active = true;
  bool hasParticles = false;
  engine::ParticleSystemDefinition particles;
  // The same definition, made once at load for every instance's system to share.
  std::shared_ptr<const engine::ParticleSystemDefinition> sharedParticles;
  std::shared_ptr<engine::Mesh> mesh;
  std::shared_ptr<engine::Material> material;
  bool hasSprite = false;
  engine::SpriteShape spriteShape = engine::SpriteShape::kPlain;
  engine::Vec2 spriteSize{1.0f};
  engine::Vec4 spriteColor{1.0f};
  engine::SpriteBlend spriteBlend = engine::SpriteBlend::kAlpha;
  int spriteSortingOrder = 0;
  bool hasLight = false;
  engine::Vec3 lightColor{1.0f, 0.55f, 0.2f};
  float lightIntensity = 1.0f;
  float lightRange = 6.0f;
  bool hasPulse = false;  // grows and fades the mesh (see MeshPulse)
  MeshPulseDefinition pulse;
  std::vector<EffectNode> children;
};

struct EffectSpec {
  std::string name;  // also the root object's name
  std::string file;  // "Effects/<name>.json", for messages
  EffectNode root;   // the root's own transform stays as the instantiation gives it
  bool hasBody = false;
  float bodyRadius = 0.35f;
  int bodyLayer = 0;
};

class EffectLibrary {
 public:
  // Reads every effect of EffectNames() from the resources' "Effects/" folder. Throws
  // engine::AuthoringError at the first file at fault.
  static std::shared_ptr<const EffectLibrary> Load(const engine::Resources& resources);
  // Reads the game's effect `name` from "Effects/<name>.json": the file as Parse reads it, then
  // what the game finds in that tree (effect_templates.h), each lack an authoring error: an effect
  // that shows nothing (no particles, mesh, sprite or light on its root or any node), a fireball
  // without its body or its trails (kFireballTrails, each with particles), a root without the
  // particle system the game plays, a burn or death effect whose children are not all systems.
  static EffectSpec Read(const engine::Resources& resources, const std::string& name);
  // Reads one effect's file text; `name` gives the root's name and, with `fileName`, the messages.
  static EffectSpec Parse(std::string_view name, std::string_view text, const std::string& fileName);

  // The effect, or nullptr for a name that is not in the library.
  const EffectSpec* Find(std::string_view name) const;
  const std::map<std::string, EffectSpec, std::less<>>& All() const { return effects_; }

 private:
  std::map<std::string, EffectSpec, std::less<>> effects_;
};

}  // namespace content
