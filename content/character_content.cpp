#include "content/character_content.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

#include "content/character_model.h"
#include "content/effect_library.h"
#include "content/effect_templates.h"
#include "content/model_parts.h"
#include "content/weapon_model.h"
#include "engine/anim/animation_library.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/authoring_error.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/platform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/occlusion_silhouette.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/sprite.h"
#include "front_end/records/catalogue.h"
#include "match/character_manager.h"
#include "match/enemy.h"
#include "match/lava_checker.h"
#include "match/match_vocabulary.h"
#include "match/player_manager.h"

namespace content {

using engine::GameObject;
using engine::Material;
using engine::Vec3;
using engine::Vec4;
using engine::World;

// What every template of this content shares: materials, controllers, effect definitions.
struct CharacterContent::Shared {
  std::shared_ptr<Material> body;    // lit, colours from the vertices
  std::shared_ptr<Material> glow;    // unlit: embers, gems, the avatar's blade
  std::shared_ptr<Material> portal;  // additive
  std::shared_ptr<const engine::AnimatorController> character, menu, portalController;
  // The game's effects (assets/Effects/), built into the character's effect nodes.
  engine::ObjectTemplate shield, shieldStop, avatarAura, avatarSword, burn, death, footprint;
  // The character's sounds, loaded once for every instance.
  engine::AudioClip fireballCast, powerupPick, burnLoop, gotHit, levelUp, dead;
  // One pair of meshes serves every character, because their radius comes from the rig and not
  // from a look.
  std::shared_ptr<engine::Mesh> portalRing, portalDisc;
  // A copy of the parsed rig, so that the build functions need no pointer back to the
  // CharacterContent.
  CharacterRig rig;
};

namespace {

std::string LoadOrThrow(const engine::Resources& resources, const char* path) {
  auto text = resources.LoadText(path);
  if (!text) throw engine::AuthoringError(path, "", "cannot be read");
  return *text;
}

// The position is relative to the parent, so offsets in the builders below add up along the chain
// of nodes.
GameObject& Child(World& world, const char* name, GameObject& parent, const Vec3& position = Vec3(0.0f)) {
  GameObject& o = world.CreateObject(name, &parent);
  o.transform.SetLocalPosition(position);
  return o;
}

GameObject& MeshChild(World& world, const char* name, GameObject& parent,
                      const std::shared_ptr<engine::Mesh>& mesh, const std::shared_ptr<Material>& material,
                      const Vec3& position = Vec3(0.0f)) {
  GameObject& o = Child(world, name, parent, position);
  o.AddComponent<engine::MeshRenderer>(mesh, material);
  return o;
}

// The figure below `model` and the blob shadow, shared by the match and display templates; returns
// the `model` node.
GameObject& BuildFigure(GameObject& root, const CharacterModel& m, const CharacterRig& rig,
                        const std::shared_ptr<Material>& body, const char* handName) {
  World& w = root.GetWorld();
  GameObject& model = Child(w, CharacterNodes::kModel, root);
  GameObject& rigNode = Child(w, "rig", model);
  GameObject& pelvis = MeshChild(w, "pelvis", rigNode, m.pelvis, body);
  MeshChild(w, "head", pelvis, m.head, body, m.headPosition);
  GameObject& armR = MeshChild(w, "armR", pelvis, m.armR, body, m.armRPosition);
  armR.transform.SetLocalEulerAngles(Vec3(-25, 0, 10));
  GameObject& armL = MeshChild(w, "armL", pelvis, m.armL, body, m.armLPosition);
  armL.transform.SetLocalEulerAngles(Vec3(-12, 0, -10));
  // The hand turns back against the arm's forward swing at rest, so that a mounted weapon stands
  // upright with its top slightly forward while idle. The cast and celebration clips turn it
  // further (from this same rest angle), so that a staff thrusts forward and is raised high.
  Child(w, handName, armR, m.handOffset).transform.SetLocalEulerAngles(Vec3(28, 0, -8));
  // Legs pivot at the hip so that a swing carries the foot forward and back.
  const float hip = m.headPosition.y * 0.4f;
  GameObject& legR = Child(w, "legR", rigNode, Vec3(m.footRPosition.x, hip, 0));
  MeshChild(w, "footR", legR, m.footR, body, Vec3(0, -hip, m.footRPosition.z));
  GameObject& legL = Child(w, "legL", rigNode, Vec3(m.footLPosition.x, hip, 0));
  MeshChild(w, "footL", legL, m.footL, body, Vec3(0, -hip, m.footLPosition.z));

  GameObject& shadow = Child(w, CharacterNodes::kShadow, root, Vec3(0, 0.02f, 0));
  shadow.transform.SetLocalEulerAngles(Vec3(90, 0, 0));
  auto& blob = shadow.AddComponent<engine::Sprite>(engine::SpriteShape::kBlob, engine::Vec2(rig.shadowSize),
                                                   rig.shadowColor);
  blob.sortingOrder = -10;
  return model;
}

// The character's sound clips (assets/Sounds/sounds.json names them); empty where no sound device.
struct CharacterClips {
  static constexpr const char* kFireballCast = "Sounds/fireball_cast.wav";
  static constexpr const char* kPowerupPick = "Sounds/powerup_pick.wav";
  static constexpr const char* kBurn = "Sounds/burn_loop.wav";
  static constexpr const char* kGotHit = "Sounds/got_hit.wav";
  static constexpr const char* kLevelUp = "Sounds/level_up.wav";
  static constexpr const char* kDead = "Sounds/death.wav";
};

// Looks at direct children only: a particle system on the node itself or deeper down is not
// collected. Children without one are skipped, and the result keeps the child order.
std::vector<engine::Ref<engine::ParticleSystem>> ChildSystems(GameObject& node) {
  std::vector<engine::Ref<engine::ParticleSystem>> systems;
  for (size_t i = 0; i < node.ChildCount(); ++i) {
    if (auto* system = node.Child(i).GetComponent<engine::ParticleSystem>()) systems.push_back(system);
  }
  return systems;
}

// Puts the game's character component on a built match figure and fills its authored fields from
// the figure's named nodes.
void AttachCharacter(GameObject& root, bool bot, const CharacterContent::Shared& shared) {
  // The component is added under its concrete type but filled through the common base, so bots and
  // players get identical wiring.
  CharacterManager& c = bot ? static_cast<CharacterManager&>(root.AddComponent<Enemy>())
                            : static_cast<CharacterManager&>(root.AddComponent<PlayerManager>());
  // An unknown name gives null rather than an error, so a renamed or unbuilt node shows up only as
  // an empty field on the character.
  const auto node = [&root](const char* name) { return root.FindInHierarchy(name); };
  // Reads the system on the named node itself, unlike ChildSystems. The shield, its stop effect
  // and the aura therefore need their main particle system at the root of the effect.
  const auto system = [&node](const char* name) -> engine::ParticleSystem* {
    GameObject* o = node(name);
    return o ? o->GetComponent<engine::ParticleSystem>() : nullptr;
  };
  c.projectileSpawner = node(CharacterNodes::kProjectileSpawner);
  c.footstepPrefab = shared.footprint;
  // The checker is added here and not with the probe's collider, so figures built without the game
  // have the collider but no game code on it.
  if (GameObject* probe = node(CharacterNodes::kLavaChecker)) c.lavaChecker = &probe->AddComponent<LavaChecker>();
  if (GameObject* burn = node(CharacterNodes::kBurnEffects)) c.burnEffectArray = ChildSystems(*burn);
  if (GameObject* death = node(CharacterNodes::kDeathEffects)) c.deathEffectArray = ChildSystems(*death);
  c.rightStepPlaceholder = node(CharacterNodes::kRightStepPlaceholder);
  c.leftStepPlaceholder = node(CharacterNodes::kLeftStepPlaceholder);
  c.shield = system(CharacterNodes::kShield);
  c.shieldStopEffect = system(CharacterNodes::kShieldStopEffect);
  c.model = node(CharacterNodes::kModel);
  c.shadow = node(CharacterNodes::kShadow);
  c.rightHandSlot = node(CharacterNodes::kRightHandSlot);
  c.avatarSword = node(CharacterNodes::kAvatarSword);
  c.avatarAura = system(CharacterNodes::kAvatarAura);
  c.hudPositionReference = node(CharacterNodes::kHudPositionReference);
  c.hudPivot = node(CharacterNodes::kHudPivot);
  // Relies on the portal's Animator having been added to this very node while the figure was
  // built.
  if (GameObject* portal = node(CharacterNodes::kSpawnPortal)) c.spawnAnimator = portal->GetComponent<engine::Animator>();

  engine::Ref<engine::AudioSource>* channels[] = {&c.audioSource1, &c.audioSource2, &c.audioSource3, &c.audioSource4,
                                                  &c.audioSource5};
  // Each channel gets a source of its own on the root. This has to run before the loop flag is set
  // below, since the references are empty until then.
  for (engine::Ref<engine::AudioSource>* channel : channels) *channel = &root.AddComponent<engine::AudioSource>();
  c.audioSource3->SetLoop(true);  // the burn loop
  c.fireballCastClip = shared.fireballCast;
  c.powerupPickClip = shared.powerupPick;
  c.burnClip = shared.burnLoop;
  c.gotHitClip = shared.gotHit;
  c.lvlUpClip = shared.levelUp;
  c.deadClip = shared.dead;
}

}  // namespace

// Needs the Platform system in the world already, because the resources are taken from it.
CharacterContent::CharacterContent(World& world) : WorldSystem(world) {
  Load(world.System<engine::Platform>().GetResources());
}

// Takes the resources directly, so a world without a Platform can use this content too.
CharacterContent::CharacterContent(World& world, const engine::Resources& resources) : WorldSystem(world) {
  Load(resources);
}

CharacterContent::~CharacterContent() = default;

void CharacterContent::Load(const engine::Resources& resources) {
  characters_ = ParseCharacterLooks(LoadOrThrow(resources, kLooksFile), kLooksFile);
  rig_ = ParseCharacterRig(LoadOrThrow(resources, kRigFile), kRigFile);
  weapons_ = ParseWeaponLooks(LoadOrThrow(resources, kWeaponLooksFile), kWeaponLooksFile);
  for (const CharacterLook& look : characters_) {
    bool found = false;
    for (const WeaponLook& weapon : weapons_) found = found || weapon.id == look.defaultWeapon;
    if (!found) {
      throw engine::AuthoringError(
          kLooksFile, "character \"" + look.name + "\"",
          "defaultWeapon " + std::to_string(look.defaultWeapon) + " is not in " + kWeaponLooksFile);
    }
  }

  auto shared = std::make_shared<Shared>();
  shared->rig = rig_;
  shared->body = Material::Lit(Vec4(1.0f));
  shared->glow = Material::Unlit(Vec4(1.0f));
  shared->portal = Material::Unlit(Vec4(1.0f), engine::BlendMode::kAdditive);
  shared->portal->doubleSided = true;

  engine::AnimationLibrary* library = world_.FindSystem<engine::AnimationLibrary>();
  if (!library) library = &world_.AddSystem(std::make_unique<engine::AnimationLibrary>(world_, resources));
  shared->character = library->Controller(kCharacterController);
  shared->menu = library->Controller(kMenuController);
  shared->portalController = library->Controller(kSpawnPortalController);
  library->Controller(kGameOverController);  // checked now so that a fault shows at load

  effects_ = EffectLibrary::Load(resources);
  shared->shield = BuildEffectTemplate(effects_, "shield");
  shared->shieldStop = BuildEffectTemplate(effects_, "shieldStopEffect");
  shared->avatarAura = BuildEffectTemplate(effects_, "avatarAura");
  shared->avatarSword = BuildEffectTemplate(effects_, "avatarSword");
  shared->burn = BuildEffectTemplate(effects_, "burnEffects");
  shared->death = BuildEffectTemplate(effects_, "deathEffects");
  shared->footprint = BuildEffectTemplate(effects_, "footprint");
  if (auto* audio = world_.FindSystem<engine::AudioSystem>()) {
    shared->fireballCast = audio->LoadClip(CharacterClips::kFireballCast);
    shared->powerupPick = audio->LoadClip(CharacterClips::kPowerupPick);
    shared->burnLoop = audio->LoadClip(CharacterClips::kBurn);
    shared->gotHit = audio->LoadClip(CharacterClips::kGotHit);
    shared->levelUp = audio->LoadClip(CharacterClips::kLevelUp);
    shared->dead = audio->LoadClip(CharacterClips::kDead);
  }
  shared->portalRing =
      engine::Primitives::Torus(rig_.portalRadius, 0.07f, 24, 4, Vec4(1.0f, 0.5f, 0.12f, 1.0f));
  shared->portalDisc =
      engine::Primitives::Cylinder(rig_.portalRadius, 0.01f, 24, Vec4(1.0f, 0.35f, 0.08f, 0.45f));
  shared_ = shared;

  for (const CharacterLook& look : characters_) {
    auto model = std::make_shared<const CharacterModel>(BuildCharacterModel(look));
    const auto match = [shared, model](bool bot, bool withGame) {
      return [shared, model, bot, withGame](GameObject& root) {
        World& w = root.GetWorld();
        const CharacterRig& rig = shared->rig;
        GameObject& figure = BuildFigure(root, *model, rig, shared->body, CharacterNodes::kRightHandSlot);
        // The player keeps sight of their own character behind pillars: its body and weapon show
        // through as a silhouette (the overhead bar is drawn over everything anyway).
        if (!bot) figure.AddComponent<engine::OcclusionSilhouette>(rig.playerSilhouette);
        GameObject& hudPivot = Child(w, CharacterNodes::kHudPivot, root);
        Child(w, CharacterNodes::kHudPositionReference, hudPivot,
              Vec3(0, std::max(rig.hudHeight, model->topHeight + 0.2f), 0));
        Child(w, CharacterNodes::kProjectileSpawner, root, rig.projectileSpawner);
        Child(w, CharacterNodes::kRightStepPlaceholder, root, rig.rightStep);
        Child(w, CharacterNodes::kLeftStepPlaceholder, root, rig.leftStep);

        GameObject& sword = Child(w, CharacterNodes::kAvatarSword, root, rig.avatarSword);
        sword.transform.SetLocalEulerAngles(Vec3(0, 0, -15));
        shared->avatarSword.BuildInto(sword);

        GameObject& probe = Child(w, CharacterNodes::kLavaChecker, root, rig.lavaProbe);
        probe.AddComponent<engine::SphereCollider>(rig.lavaProbeRadius).SetTrigger(true);

        // The shield is a bubble about its origin, kept 1 unit above the feet; the others are made
        // to stand at the feet.
        shared->shield.BuildInto(Child(w, CharacterNodes::kShield, root, Vec3(0, 1.0f, 0)));
        shared->shieldStop.BuildInto(Child(w, CharacterNodes::kShieldStopEffect, root, Vec3(0, 1.0f, 0)));
        shared->avatarAura.BuildInto(Child(w, CharacterNodes::kAvatarAura, root));
        shared->burn.BuildInto(Child(w, CharacterNodes::kBurnEffects, root));
        shared->death.BuildInto(Child(w, CharacterNodes::kDeathEffects, root));

        GameObject& portal = Child(w, CharacterNodes::kSpawnPortal, root, Vec3(0, 0.03f, 0));
        // The portal's ring and disc are only looked at.
        portal.AddComponent<engine::Animator>(shared->portalController).SetCullsUndrawn(true);
        MeshChild(w, "ring", portal, shared->portalRing, shared->portal).transform.SetLocalScale(Vec3(0.0f));
        MeshChild(w, "disc", portal, shared->portalDisc, shared->portal).transform.SetLocalScale(Vec3(0.0f));

        root.SetLayerRecursively(Layers::kCharacter);
        probe.SetLayer(Layers::kLavaProbe);

        auto& collider = root.AddComponent<engine::SphereCollider>(rig.colliderRadius);
        collider.SetCenter(Vec3(0, rig.colliderHeight, 0));
        engine::RigidBodyDefinition body;
        body.mass = rig.mass;
        body.linearDamping = rig.linearDamping;
        body.useGravity = false;
        body.freezeRotation = true;
        body.keepOnFloor = true;
        root.AddComponent<engine::RigidBody>(body);
        // The figure's parts are only looked at: of them the match reads just the hand, to mount
        // the weapon on a character it has just made, which the animator has not posed yet (it
        // binds on its first advance). So where nothing is drawn the parts need not move.
        root.AddComponent<engine::Animator>(shared->character).SetCullsUndrawn(true);
        if (bot) {
          // Switched on when the spawn ends; the marker it heads for is made by the bot itself.
          root.AddComponent<engine::NavAgent>(rig.navAgent).SetEnabled(false);
        }
        sword.SetActive(false);
        if (withGame) AttachCharacter(root, bot, *shared);
      };
    };
    CharacterTemplates templates;
    templates.id = look.id;
    templates.bot = engine::ObjectTemplate(look.name + ".Bot", match(true, true));
    templates.player = engine::ObjectTemplate(look.name + ".Player", match(false, true));
    templates.lookBot = engine::ObjectTemplate(look.name + ".Bot", match(true, false));
    templates.lookPlayer = engine::ObjectTemplate(look.name + ".Player", match(false, false));
    templates.model = engine::ObjectTemplate(look.name + ".Model", [shared, model](GameObject& root) {
      BuildFigure(root, *model, shared->rig, shared->body, CharacterNodes::kDisplayHand);
      root.AddComponent<engine::Animator>(shared->menu);
    });
    characterTemplates_.push_back(std::move(templates));
  }

  for (const WeaponLook& look : weapons_) {
    auto weapon = std::make_shared<const WeaponModel>(BuildWeaponModel(look));
    weaponTemplates_.emplace_back("Weapon." + look.name, [shared, weapon](GameObject& root) {
      root.AddComponent<engine::MeshRenderer>(weapon->body, shared->body);
      if (weapon->glow) MeshChild(root.GetWorld(), "glow", root, weapon->glow, shared->glow);
    });
  }
}

// Returns null for an unknown id; if an id occurs twice, the first entry wins. The pointer refers
// to an element of the vector that Load fills, so it must not outlive this object.
const CharacterTemplates* CharacterContent::FindCharacter(int id) const {
  for (const CharacterTemplates& t : characterTemplates_) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

// Searches the looks, which hold the ids, and returns the template at the same index, or null if
// there is none.
const engine::ObjectTemplate* CharacterContent::FindWeapon(int id) const {
  for (size_t i = 0; i < weapons_.size(); ++i) {
    if (weapons_[i].id == id) return &weaponTemplates_[i];
  }
  return nullptr;
}

// Needs the exact full name with its prefix or suffix: a look called Golem is found as
// "Golem.Bot", "Golem.Player" or "Golem.Model", and a weapon called Staff as "Weapon.Staff". The
// list is gathered anew on each call, so this suits loading better than use in every frame.
const engine::ObjectTemplate* CharacterContent::FindTemplate(std::string_view name) const {
  for (const engine::ObjectTemplate* t : AllTemplates()) {
    if (t->Name() == name) return t;
  }
  return nullptr;
}

// Lists what can be found by name: three templates per character, then the weapons. The pointers
// refer to this object's own vectors.
std::vector<const engine::ObjectTemplate*> CharacterContent::AllTemplates() const {
  std::vector<const engine::ObjectTemplate*> all;
  for (const CharacterTemplates& t : characterTemplates_) {
    all.push_back(&t.bot);
    all.push_back(&t.player);
    all.push_back(&t.model);
  }
  for (const engine::ObjectTemplate& t : weaponTemplates_) all.push_back(&t);
  return all;
}

// Adds a weapon to the hand without removing one already there, so a caller that swaps weapons has
// to clear the hand first.
GameObject& CharacterContent::MountWeapon(World& world, const engine::ObjectTemplate& weapon,
                                          GameObject& hand) {
  GameObject& instance = world.Instantiate(weapon, &hand);
  instance.transform.SetLocalPosition(Vec3(0.0f));
  // Set in the hand's local space, so the weapon follows the arm and keeps this quarter turn
  // whatever way the character faces.
  instance.transform.SetLocalEulerAngles(Vec3(-90, 0, 0));
  // Takes over the hand's layer for the weapon and its glow child, so the weapon belongs to the
  // same layer as the figure holding it, in a match or on display.
  instance.SetLayerRecursively(hand.Layer());
  return instance;
}

// Joins the front end's catalogue to the templates built here, so the world's CharacterContent is
// fetched before the catalogue is read. Templates are matched by name while the catalogue is being
// resolved, and the lookup holds its reference only for that call.
Catalogue LoadCatalogue(engine::World& world, const engine::Resources& resources) {
  CharacterContent& characters = world.System<CharacterContent>();
  Catalogue catalogue = Catalogue::Load(resources);
  catalogue.ResolveTemplates([&characters](std::string_view name) {
    const engine::ObjectTemplate* found = characters.FindTemplate(name);
    // A name without a match is answered with an empty template instead of an exception, which
    // leaves the response to ResolveTemplates.
    return found ? *found : engine::ObjectTemplate();
  });
  return catalogue;
}

}  // namespace content
