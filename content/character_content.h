#pragma once
// CharacterContent: every catalogue character and weapon as object templates, built from the
// looks and rig in assets/Characters/ and assets/Weapons/ and the animation controllers in
// assets/Animations/. Made once per World (world.System<content::CharacterContent>()); loading
// fails loudly (engine::AuthoringError naming the file and the entry) on any authoring fault.
//
// Templates, named as the catalogue names them:
//   "<name>.Bot", "<name>.Player"  a character in the match. The root carries a RigidBody (no
//       gravity, rotation frozen, kept on the floor), the SphereCollider (Layers::kCharacter) and the
//       character Animator (controller kCharacterController, curves only below `model`). The bot
//       also carries a NavAgent, switched off until its spawn ends. The bot's navigation marker
//       (`targetObject`) is not part of the template: it is a separate scene object the bot makes
//       and owns. The root carries the game's character (Enemy or PlayerManager) with every
//       authored field filled from the nodes below, five audio sources and the clips, and the
//       probe a LavaChecker. "lookBot" and "lookPlayer" are the same figures without game components.
//   "<name>.Model"  the display model for the menu turntable and the game-over screen: the same
//       figure, no physics, its own Animator (kMenuController) and a CharacterNodes::kDisplayHand
//       hand node.
//   "Weapon.<name>"  a weapon model, grip at its origin; mount it at CharacterNodes::kRightHandSlot
//       or kDisplayHand with local Euler (−90, 0, 0) and local position zero.
//
// Named nodes of a match character, as CharacterNodes (match/match_vocabulary.h) names them: model, shadow,
// hudPivot, hudPositionReference, projectileSpawner, rightHandSlot, rightStepPlaceholder,
// leftStepPlaceholder, avatarSword (off), lavaChecker (trigger sphere, Layers::kLavaProbe), shield,
// shieldStopEffect, avatarAura, burnEffects (children: particle systems), deathEffects (likewise),
// spawnPortal (own Animator, kSpawnPortalController, state "SpawnAnimationPortal"). The effect
// nodes are the game's effect templates (content/effect_templates.h) built into them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/character_looks.h"
#include "content/weapon_looks.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/platform/resources.h"

class Catalogue;

namespace content {

class EffectLibrary;

struct CharacterTemplates {
  int id = 0;
  engine::ObjectTemplate bot;      // carries Enemy, its authored fields filled
  engine::ObjectTemplate player;   // carries PlayerManager, likewise
  engine::ObjectTemplate model;
  // The same figures without game components (gallery, benchmarks, looks tests).
  engine::ObjectTemplate lookBot;
  engine::ObjectTemplate lookPlayer;
};

class CharacterContent : public engine::WorldSystem {
 public:
  static constexpr const char* kLooksFile = "Characters/looks.json";
  static constexpr const char* kRigFile = "Characters/rig.json";
  static constexpr const char* kWeaponLooksFile = "Weapons/looks.json";
  static constexpr const char* kCharacterController = "Animations/character.json";
  static constexpr const char* kMenuController = "Animations/menu_model.json";
  static constexpr const char* kGameOverController = "Animations/game_over_model.json";
  static constexpr const char* kSpawnPortalController = "Animations/spawn_portal.json";

  // Reads from the Platform system's resources.
  explicit CharacterContent(engine::World& world);
  // Reads from the given resources (tools and tests).
  CharacterContent(engine::World& world, const engine::Resources& resources);
  ~CharacterContent() override;

  // In the order of the looks files.
  const std::vector<CharacterLook>& Characters() const { return characters_; }
  const std::vector<WeaponLook>& Weapons() const { return weapons_; }
  const CharacterRig& Rig() const { return rig_; }
  // The effect library the templates were built from (assets/Effects/), loaded once for the world.
  const std::shared_ptr<const EffectLibrary>& Effects() const { return effects_; }

  // None (nullptr) for an id not in the looks files.
  const CharacterTemplates* FindCharacter(int id) const;
  const engine::ObjectTemplate* FindWeapon(int id) const;
  // Any template by its name ("EmberAcolyte.Bot", "Weapon.KindlingStaff"); nullptr if none.
  const engine::ObjectTemplate* FindTemplate(std::string_view name) const;
  // Every template, characters first (bot, player, model each) then weapons.
  std::vector<const engine::ObjectTemplate*> AllTemplates() const;

  // Mounts a weapon instance under `hand` with the hand mount's local pose (Euler (−90, 0, 0),
  // position zero) on the hand's layer, as the game does; returns the weapon's root.
  static engine::GameObject& MountWeapon(engine::World& world, const engine::ObjectTemplate& weapon,
                                         engine::GameObject& hand);

 // What every template of the catalogue shares (materials, controllers, effects, sounds).
  struct Shared;

 private:
  void Load(const engine::Resources& resources);

  std::vector<CharacterLook> characters_;
  std::vector<WeaponLook> weapons_;
  CharacterRig rig_;
  std::vector<CharacterTemplates> characterTemplates_;
  std::vector<engine::ObjectTemplate> weaponTemplates_;
  std::shared_ptr<Shared> shared_;
  std::shared_ptr<const EffectLibrary> effects_;
};

// The shop's catalogue, read from `resources`, with each character's and weapon's template taken
// from the world's CharacterContent (made there if it is not yet).
Catalogue LoadCatalogue(engine::World& world, const engine::Resources& resources);

}  // namespace content
