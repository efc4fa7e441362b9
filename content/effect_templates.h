#pragma once
// Effect templates: the object templates the match and the gallery spawn, one per effect, built
// from the EffectLibrary. Every template's root object carries the effect's name.
//
// What the game can rely on in each tree:
// - "fireball": a RigidBody (no gravity, rotation frozen) and a SphereCollider on the root, whose
//   tree is on Layers::kFireball (its layer in Effects/fireball.json); the children kFireballTrails
//   each carry a looping world-space ParticleSystem, to be moved away and stopped when the
//   fireball ends so that they fade; the glowing "core" mesh carries a PointLight.
// - "muzzleFlash", "hit", "explosion", "shieldStopEffect", "avatarAura", "shield", "trap",
//   "lavaGlow": a ParticleSystem on the root. Its Duration() times the removal of the one-shot
//   ones (muzzle flash, hit): every particle they make is gone by then. The explosion is made for
//   a radius of 3 units and is over within 1 second. A ParticleGroup on the root plays and stops
//   the child systems with the root's system.
// - "burnEffects", "deathEffects": no system on the root; each child is one particle system that
//   the game plays and stops itself (the first one is the one scaled with the model). They do not
//   play on start. Death particles are all gone within 2 seconds.
// - "shield": looping, a faceted bubble of radius 1 around its origin (the game keeps it 1 unit
//   above the character's feet); "avatarAura": looping, not playing on start, rising 1.5 units
//   from its origin at the character's feet; "shieldStopEffect": not playing on start.
// - "avatarSword": a blade mesh with its grip at the origin and its blade along local +y (about
//   1.1 units long), with a glow.
// - "footprint": a Sprite on the root (alpha blended), toes along local +y, made to be scaled by
//   0.075 (a sole of about 0.14 × 0.26 units then) and laid flat by an extra (90, 0, 0).
// - "trap": looping, 5 seconds a loop, the root's Time() is the trap's clock: the geyser erupts
//   during the first 1.5 seconds of each loop and warning embers gather in the last 1.5; sized
//   for a trap of radius 1.5 around its origin.
// - "lavaGlow": looping embers and shimmer over a 12 × 12 unit patch around its origin, with a
//   warm point light.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"

namespace engine {
class GameObject;
}

namespace content {

class EffectLibrary;

inline constexpr const char* kFireballTrails[] = {"flameTrail", "emberTrail"};

// Using them: load the library once (EffectLibrary::Load(world.System<engine::Platform>()
// .GetResources())), then BuildEffectTemplate(library, name) for each template. A template may also
// be built into an existing node with ObjectTemplate::BuildInto (the character's `shield`,
// `burnEffects`, ... nodes): the node keeps its name and transform and gets the effect's parts.

// Every effect name, in gallery order.
const std::vector<std::string>& EffectNames();

// The template of one effect. Throws engine::AuthoringError for a name the library does not hold.
engine::ObjectTemplate BuildEffectTemplate(std::shared_ptr<const EffectLibrary> library,
                                           std::string_view name);

// Plays every particle system of an effect's tree, the ones that wait for the game included (for
// showing an effect on its own, as the gallery does).
void PlayWholeEffect(engine::GameObject& root);

}  // namespace content
