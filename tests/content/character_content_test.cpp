// Every template the game instantiates has the nodes, layers, components and clips it looks for,
// and the animation content behaves as the game relies on: events in order, curves that never move
// `model` or the root, weapons that stand up in the hand.

#include "content/character_content.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_matrix.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/platform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite.h"
#include "match/enemy.h"
#include "match/match_vocabulary.h"
#include "match/player_manager.h"

using content::CharacterContent;
using engine::GameObject;
using engine::Vec3;

namespace {

// Answers the operations the character's clips raise and notes their order.
class EventRecorder : public engine::Component {
 public:
  // Each handler copies the `name` pointer rather than a string. That holds because the names are
  // string literals, which live as long as the program, so the pointer is still good long after
  // the loop ends.
  EventRecorder() {
    for (const char* name : {"ActivateShieldVisual", "SpawnCompleted", "RightStepEvent", "LeftStepEvent"}) {
      RegisterOperation(name, [this, name] { events.emplace_back(name); });
    }
  }
  // Names in the order the clips raised them. A test clears the list between phases so that its
  // indexes start again at zero.
  std::vector<std::string> events;
};

// GoogleTest builds a new fixture for each test, so no test sees objects, triggers or animator
// state left by another one.
class CharacterContentTest : public ::testing::Test {
 protected:
  // The platform goes into the world before the content system is asked for, and in headless mode,
  // so these tests need no display.
  CharacterContentTest() {
    engine::PlatformConfig config;
    config.headless = true;
    world.AddSystem(std::make_unique<engine::Platform>(world, config));
    content = &world.System<CharacterContent>();
  }

  // Places the template at the origin with the identity rotation (w is the first component). The
  // placement checks rely on this: a child's world position can then be read directly as its
  // offset from the root, with +z in front.
  GameObject& Make(const engine::ObjectTemplate& t) {
    return world.Instantiate(t, Vec3(0), engine::Quat(1, 0, 0, 0));
  }
  // Advances the world in fixed steps of a sixtieth of a second. The added 0.5 rounds to the
  // nearest frame, because a product that lands just under a whole number would otherwise lose
  // one: 0.1 s gives 6.5, cut to 6 frames, and 1.5 s gives 90.5, cut to 90.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) world.RunFrame(1.0f / 60.0f);
  }

  // The world owns the content system, and `content` is only a borrowed pointer into it, valid for
  // as long as this member lives.
  engine::World world{3};
  CharacterContent* content = nullptr;
};

// Nodes that both the bot and the player template must have at some depth. Those that must sit
// directly under the root are checked separately, with `FindChild`.
constexpr const char* kMatchNodes[] = {CharacterNodes::kModel,
                                       CharacterNodes::kShadow,
                                       CharacterNodes::kHudPivot,
                                       CharacterNodes::kHudPositionReference,
                                       CharacterNodes::kProjectileSpawner,
                                       CharacterNodes::kRightHandSlot,
                                       CharacterNodes::kRightStepPlaceholder,
                                       CharacterNodes::kLeftStepPlaceholder,
                                       CharacterNodes::kAvatarSword,
                                       CharacterNodes::kLavaChecker,
                                       CharacterNodes::kShield,
                                       CharacterNodes::kShieldStopEffect,
                                       CharacterNodes::kAvatarAura,
                                       CharacterNodes::kBurnEffects,
                                       CharacterNodes::kDeathEffects,
                                       CharacterNodes::kSpawnPortal};

TEST_F(CharacterContentTest, TemplatesAreNamedAsTheCatalogueNamesThem) {
  for (const char* name : {"EmberAcolyte.Bot", "AshNovice.Player", "InfernalArchmage.Model",
                           "Weapon.KindlingStaff", "Weapon.PhoenixStaff"}) {
    const engine::ObjectTemplate* t = content->FindTemplate(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_EQ(t->Name(), name);
  }
  // A bare character name must find nothing: only the name with its `.Bot`, `.Player` or `.Model`
  // suffix identifies a template.
  EXPECT_EQ(content->FindTemplate("EmberAcolyte"), nullptr);
  // Three templates per character (bot, player and display model) and one per weapon, so a
  // template that is added or dropped without its look shows up here.
  EXPECT_EQ(content->AllTemplates().size(), content->Characters().size() * 3 + content->Weapons().size());
  for (const auto& look : content->Characters()) {
    EXPECT_NE(content->FindWeapon(look.defaultWeapon), nullptr) << look.name;
  }
}

// Every template the catalogue names is one of ours, and every catalogue id has a look.
TEST_F(CharacterContentTest, EveryTemplateTheCatalogueNamesExists) {
  const auto& resources = world.System<engine::Platform>().GetResources();
  const auto characters = resources.LoadText("Catalogue/characters.json");
  const auto weapons = resources.LoadText("Catalogue/weapons.json");
  // Either file missing skips the test instead of failing it. Once both are present, `at` throws
  // on an absent key, so a malformed entry does fail.
  if (!characters || !weapons) GTEST_SKIP() << "no catalogue in this tree";
  int checked = 0;
  const nlohmann::json characterList = nlohmann::json::parse(*characters);
  for (const auto& entry : characterList.at("characters")) {
    const int id = entry.at("id").get<int>();
    // The id ties the two sources together: the catalogue entry and the look must agree on it, and
    // then the three template names must match the entry's prefab names exactly.
    const content::CharacterTemplates* t = content->FindCharacter(id);
    ASSERT_NE(t, nullptr) << "no look for character id " << id;
    EXPECT_EQ(t->bot.Name(), entry.at("enemyPrefab").get<std::string>());
    EXPECT_EQ(t->player.Name(), entry.at("playerPrefab").get<std::string>());
    EXPECT_EQ(t->model.Name(), entry.at("modelPrefab").get<std::string>());
    ++checked;
  }
  const nlohmann::json weaponList = nlohmann::json::parse(*weapons);
  for (const auto& entry : weaponList.at("weapons")) {
    const int id = entry.at("id").get<int>();
    const engine::ObjectTemplate* t = content->FindWeapon(id);
    ASSERT_NE(t, nullptr) << "no look for weapon id " << id;
    EXPECT_EQ(t->Name(), entry.at("prefab").get<std::string>());
    ++checked;
  }
  // Guards against passing on empty lists. The count covers characters and weapons together, so
  // ten of one and six of the other would be just enough.
  EXPECT_GE(checked, 16);
}

TEST_F(CharacterContentTest, MatchCharactersCarryEveryNodeLayerAndComponentTheGameUses) {
  for (const auto& look : content->Characters()) {
    const content::CharacterTemplates& t = *content->FindCharacter(look.id);
    // Both variants go through the same checks. Where they must differ, the expectation compares
    // against `bot` itself, so a component that wrongly appears on the player fails just as one
    // missing from the bot does.
    for (const bool bot : {true, false}) {
      SCOPED_TRACE(look.name + (bot ? ".Bot" : ".Player"));
      GameObject& c = Make(bot ? t.bot : t.player);
      for (const char* node : kMatchNodes) EXPECT_NE(c.FindInHierarchy(node), nullptr) << node;
      // The game's character, its authored fields filled from those nodes.
      const CharacterManager* character = c.GetComponent<CharacterManager>();
      // A fatal check, since the lines below dereference the pointer. It leaves the whole test, so
      // characters later in the list are not examined after such a failure.
      ASSERT_NE(character, nullptr);
      // The lookup by base class finds either kind of manager, and the cast then tells them apart:
      // the bot's must be an `Enemy` and the player's must not.
      EXPECT_EQ(dynamic_cast<const Enemy*>(character) != nullptr, bot);
      // Compares object identity, not just presence: the field has to point at this instance's own
      // node, so a reference left pointing at some other object would fail.
      EXPECT_EQ(character->model.Get(), c.FindChild(CharacterNodes::kModel));
      EXPECT_EQ(character->rightHandSlot.Get(), c.FindInHierarchy(CharacterNodes::kRightHandSlot));
      EXPECT_TRUE(character->shield && character->shieldStopEffect && character->avatarAura && character->spawnAnimator);
      EXPECT_TRUE(character->lavaChecker && character->hudPositionReference && character->projectileSpawner);
      EXPECT_FALSE(character->burnEffectArray.empty());
      EXPECT_FALSE(character->deathEffectArray.empty());
      EXPECT_TRUE(character->footstepPrefab);
      EXPECT_TRUE(character->audioSource1 && character->audioSource5);
      // Nodes the game moves or scales directly sit right under the root.
      for (const char* node :
           {CharacterNodes::kModel, CharacterNodes::kShadow, CharacterNodes::kHudPivot,
            CharacterNodes::kProjectileSpawner, CharacterNodes::kAvatarSword, CharacterNodes::kLavaChecker,
            CharacterNodes::kShield, CharacterNodes::kAvatarAura, CharacterNodes::kBurnEffects,
            CharacterNodes::kDeathEffects, CharacterNodes::kSpawnPortal}) {
        EXPECT_NE(c.FindChild(node), nullptr) << node << " is not a child of the root";
      }
      // `FindChild` takes a slash-separated path, so this also fixes the reference point as a
      // direct child of the pivot and not merely somewhere below it.
      EXPECT_NE(
          c.FindChild(std::string(CharacterNodes::kHudPivot) + "/" + CharacterNodes::kHudPositionReference),
          nullptr);
      EXPECT_EQ(c.Layer(), Layers::kCharacter);

      auto* sphere = c.GetComponent<engine::SphereCollider>();
      ASSERT_NE(sphere, nullptr);
      EXPECT_FALSE(sphere->IsTrigger());
      auto* body = c.GetComponent<engine::RigidBody>();
      ASSERT_NE(body, nullptr);
      // The next three flags belong together. With no gravity and with rotation frozen, a push
      // from another character can neither drop nor tip the body, and the floor flag is what keeps
      // its height.
      EXPECT_FALSE(body->UsesGravity());
      EXPECT_TRUE(body->FreezesRotation());
      EXPECT_TRUE(body->KeepsOnFloor());
      ASSERT_NE(c.GetComponent<engine::Animator>(), nullptr);
      // A lookup gives an index, and a negative one means not found. The name must match the
      // trigger exactly, because the spawn is started by that string.
      EXPECT_EQ(c.GetComponent<engine::Animator>()->Controller().FindParameter("StartSpawn") >= 0, true);
      auto* agent = c.GetComponent<engine::NavAgent>();
      EXPECT_EQ(agent != nullptr, bot);
      if (agent) {
        EXPECT_FALSE(agent->Enabled()) << "the bot walks only once its spawn is over";
      }

      GameObject& probe = *c.FindChild(CharacterNodes::kLavaChecker);
      // The probe has a layer of its own, apart from the character's, so that the collision matrix
      // can let it meet the safe floor while the body's sphere ignores it.
      EXPECT_EQ(probe.Layer(), Layers::kLavaProbe);
      ASSERT_NE(probe.GetComponent<engine::SphereCollider>(), nullptr);
      EXPECT_TRUE(probe.GetComponent<engine::SphereCollider>()->IsTrigger());

      // The sword starts hidden and has to be switched on by whoever needs it. The lookup still
      // finds it while it is inactive.
      EXPECT_FALSE(c.FindChild(CharacterNodes::kAvatarSword)->ActiveSelf());
      EXPECT_NE(c.FindChild(CharacterNodes::kShadow)->GetComponent<engine::Sprite>(), nullptr);
      EXPECT_EQ(c.FindChild(CharacterNodes::kShadow)->GetComponent<engine::Sprite>()->shape,
                engine::SpriteShape::kBlob);
      // Every effect's removal timing is read from its duration and lifetime bound.
      for (const char* effect :
           {CharacterNodes::kShield, CharacterNodes::kShieldStopEffect, CharacterNodes::kAvatarAura}) {
        auto* ps = c.FindChild(effect)->GetComponent<engine::ParticleSystem>();
        ASSERT_NE(ps, nullptr) << effect;
        EXPECT_GT(ps->Duration(), 0.0f);
        EXPECT_GT(ps->StartLifetimeMax(), 0.0f);
      }
      for (const char* array : {CharacterNodes::kBurnEffects, CharacterNodes::kDeathEffects}) {
        GameObject& holder = *c.FindChild(array);
        // At least one child is required before the loop, since a loop over an empty holder would
        // check nothing and pass.
        ASSERT_GE(holder.ChildCount(), 1u) << array;
        for (size_t i = 0; i < holder.ChildCount(); ++i) {
          EXPECT_NE(holder.Child(i).GetComponent<engine::ParticleSystem>(), nullptr) << array << " " << i;
        }
      }
      auto* portal = c.FindChild(CharacterNodes::kSpawnPortal)->GetComponent<engine::Animator>();
      ASSERT_NE(portal, nullptr);
      EXPECT_GE(portal->Controller().Layers()[0].FindState("SpawnAnimationPortal"), 0);

      // Placement: the HUD point over the head, the spawner in front of the chest, steps on the floor.
      const Vec3 hud = c.FindInHierarchy(CharacterNodes::kHudPositionReference)->transform.Position();
      EXPECT_GT(hud.y, 1.9f);
      const Vec3 spawner = c.FindChild(CharacterNodes::kProjectileSpawner)->transform.Position();
      // Allows 0.6 to 1.0 in front of the root. The z value can be read as a forward distance only
      // because `Make` applies no rotation.
      EXPECT_NEAR(spawner.z, 0.8f, 0.2f);
      EXPECT_GT(spawner.y, 0.5f);
      // The character's right is +x, so swapped step nodes would fail this pair of checks.
      EXPECT_GT(c.FindChild(CharacterNodes::kRightStepPlaceholder)->transform.Position().x, 0.0f);
      EXPECT_LT(c.FindChild(CharacterNodes::kLeftStepPlaceholder)->transform.Position().x, 0.0f);
      EXPECT_LT(c.FindChild(CharacterNodes::kRightStepPlaceholder)->transform.Position().y, 0.1f);
      // Removes this character before the next one is placed at the same origin, so their
      // colliders do not pile up. `c` must not be used past this point.
      world.Remove(c);
    }
  }
}

TEST_F(CharacterContentTest, DisplayModelsHaveTheHandNodeAndTheirOwnAnimatorButNoPhysics) {
  for (const auto& look : content->Characters()) {
    SCOPED_TRACE(look.name);
    GameObject& m = Make(content->FindCharacter(look.id)->model);
    EXPECT_NE(m.FindInHierarchy(CharacterNodes::kDisplayHand), nullptr);
    // The display model names its hand node differently from the match character, so code that
    // mounts a weapon has to pick the name by the kind of template. Finding the match name here
    // would mean the two had been mixed.
    EXPECT_EQ(m.FindInHierarchy(CharacterNodes::kRightHandSlot), nullptr);
    EXPECT_TRUE(m.GetComponentsInChildren<engine::Collider>(true).empty());
    EXPECT_EQ(m.GetComponent<engine::RigidBody>(), nullptr);
    auto* animator = m.GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    const auto& controller = animator->Controller();
    EXPECT_GE(controller.FindParameter("Idle"), 0);
    EXPECT_GE(controller.FindParameter("StartUI"), 0);
    EXPECT_GE(controller.Layers()[0].FindState("Idle"), 0);
    world.Remove(m);
  }
}

// The game scales `model` with level-ups and sinks it in lava, and moves the root: the animation
// must own neither. Every curve must find its node on the instance.
TEST_F(CharacterContentTest, AnimatedNodesLieBelowModelAndExistOnEveryTemplate) {
  for (const auto& look : content->Characters()) {
    const content::CharacterTemplates& t = *content->FindCharacter(look.id);
    for (const engine::ObjectTemplate* tmpl : {&t.bot, &t.player, &t.model}) {
      SCOPED_TRACE(tmpl->Name());
      GameObject& c = Make(*tmpl);
      for (const auto& target : c.GetComponent<engine::Animator>()->Controller().Targets()) {
        // `rfind` with position 0 can match only at the very start, which makes it a prefix test.
        // The path "model/rig" gives 0 and passes, while "model" alone lacks the slash, gives
        // `npos` and fails, as does an empty path for the root.
        EXPECT_EQ(target.path.rfind("model/", 0), 0u) << "curve on \"" << target.path << "\"";
        EXPECT_NE(c.FindChild(target.path), nullptr) << target.path;
      }
      world.Remove(c);
    }
  }
}

TEST_F(CharacterContentTest, ClipsRaiseTheirEventsAndLeaveModelAndRootAlone) {
  GameObject& c = Make(content->FindCharacter(3)->lookPlayer);
  // The recorder sits on the same object as the animator, and the operations raised by that
  // animator's clips reach it there.
  auto& recorder = c.AddComponent<EventRecorder>();
  auto& animator = *c.GetComponent<engine::Animator>();
  GameObject& model = *c.FindChild(CharacterNodes::kModel);
  // Set before any clip plays and to a value other than 1, so that a curve writing the scale of
  // `model` would overwrite it and be caught by the comparison at the end.
  model.transform.SetLocalScale(Vec3(1.05f));  // a level-up
  const Vec3 rootPosition = c.transform.Position();

  animator.SetTrigger("StartSpawn");
  Run(1.5f);
  // The exact count is fatal because the next lines index the list. It also proves that neither
  // event is raised twice in the 90 frames.
  ASSERT_EQ(recorder.events.size(), 2u);
  EXPECT_EQ(recorder.events[0], "ActivateShieldVisual");
  EXPECT_EQ(recorder.events[1], "SpawnCompleted");
  EXPECT_TRUE(animator.IsInState("Idle"));

  recorder.events.clear();
  animator.SetBool("Run", true);
  Run(1.2f);  // two cycles of the run
  // A lower bound, since the 72 frames may also catch the first step of another cycle. Whatever
  // the count, even indexes must be right steps and odd ones left, so a doubled or missing step
  // breaks the pattern.
  ASSERT_GE(recorder.events.size(), 4u);
  for (size_t i = 0; i < recorder.events.size(); ++i) {
    EXPECT_EQ(recorder.events[i], i % 2 == 0 ? "RightStepEvent" : "LeftStepEvent") << i;
  }
  // Both are set while "Run" is still true. The cast has to take over the base layer from the run,
  // while flying plays on layer 1 at the same time, so neither may block the other.
  animator.SetTrigger("CastFireball");
  animator.SetBool("IsFlying", true);
  Run(0.2f);
  EXPECT_TRUE(animator.IsInState("Cast"));
  EXPECT_TRUE(animator.IsInState("Fly", 1));
  // The cast raises the right arm above its resting swing.
  EXPECT_LT(c.FindInHierarchy("armR")->transform.LocalEulerAngles().x, 360.0f - 60.0f);
  animator.SetTrigger("TakeDamage");
  Run(0.1f);
  EXPECT_TRUE(animator.IsInState("Hit"));
  Run(0.5f);

  // Exact equality is intended here. By now the spawn, run, cast, hit and fly states have all
  // played, and a value that no curve writes has no rounding to allow for.
  EXPECT_EQ(model.transform.LocalScale(), Vec3(1.05f));
  EXPECT_EQ(model.transform.LocalPosition(), Vec3(0.0f));
  EXPECT_EQ(c.transform.Position(), rootPosition);
  // Flying lifts the figure inside `model`.
  EXPECT_GT(c.FindInHierarchy("rig")->transform.LocalPosition().y, 0.2f);
}

TEST_F(CharacterContentTest, SpawnPortalOpensAndClosesAgain) {
  GameObject& c = Make(content->FindCharacter(0)->lookBot);
  auto& portal = *c.FindChild(CharacterNodes::kSpawnPortal)->GetComponent<engine::Animator>();
  GameObject& ring = *c.FindChild("spawnPortal/ring");
  // Lets the animator apply its resting pose first, so that the ring is measured as the closed
  // state leaves it and not as the template was built.
  Run(0.1f);
  EXPECT_LT(ring.transform.LocalScale().x, 0.01f);
  portal.Play("SpawnAnimationPortal", 0, 0.0f);
  Run(0.6f);
  EXPECT_GT(ring.transform.LocalScale().x, 0.8f);
  // Brings the time since `Play` to 1.8 s, by which point the portal must have left the opening
  // clip by itself, with no further call, and shrunk the ring again.
  Run(1.2f);
  EXPECT_TRUE(portal.IsInState("Closed"));
  EXPECT_LT(ring.transform.LocalScale().x, 0.01f);
}

// Mounted as the game mounts them, every weapon stands up out of the hand of a resting character.
TEST_F(CharacterContentTest, WeaponsMountedAtEitherHandPointUp) {
  for (const auto& weapon : content->Weapons()) {
    for (const bool display : {false, true}) {
      SCOPED_TRACE(weapon.name + (display ? " at Dummy Prop Right" : " at rightHandSlot"));
      const content::CharacterTemplates& t = *content->FindCharacter(0);
      GameObject& c = Make(display ? t.model : t.lookPlayer);
      GameObject& hand =
          *c.FindInHierarchy(display ? CharacterNodes::kDisplayHand : CharacterNodes::kRightHandSlot);
      GameObject& w = CharacterContent::MountWeapon(world, *content->FindWeapon(weapon.id), hand);
      EXPECT_EQ(w.Name(), "Weapon." + weapon.name);
      // The hand gets its resting pose only when the animator runs, so the weapon is measured
      // after six frames and not straight after mounting.
      Run(0.1f);
      auto* renderer = w.GetComponent<engine::MeshRenderer>();
      ASSERT_NE(renderer, nullptr);
      ASSERT_NE(renderer->mesh, nullptr);
      const engine::Bounds& b = renderer->mesh->GetBounds();
      const Vec3 grip = w.transform.Position();
      // A weapon's mesh runs along its local z axis with the grip at the origin, so the point at
      // `max.z` on that axis is its tip. Passing it through the transform brings in the hand's
      // pose and the mount's rotation.
      const Vec3 top = w.transform.TransformPoint(Vec3(0, 0, b.max.z));
      // At unit scale, a factor of 0.8 tolerates a lean of about 37 degrees from vertical. A
      // weapon reaching 1.5 from the grip must rise at least 1.2 above it.
      EXPECT_GT(top.y - grip.y, 0.8f * (b.max.z)) << "the weapon's top is not above the grip";
      EXPECT_GT(grip.y, 0.4f);
      EXPECT_LT(grip.y, 1.2f);
      world.Remove(c);
    }
  }
}

// Counts what a lava probe's trigger reports.
class ProbeRecorder : public engine::Component {
 public:
  void OnTriggerEnter(engine::Component&) override { ++enters; }
  void OnTriggerExit(engine::Component&) override { ++exits; }
  int enters = 0;
  int exits = 0;
};

// In a real physics world: characters push each other apart on the floor without falling, and the
// lava probe tells standing on a safe-floor shape from leaving it.
TEST_F(CharacterContentTest, CharactersCollideStayOnTheFloorAndProbeTheSafeFloor) {
  engine::CollisionMatrix matrix;
  // Starts with no layer meeting another and then allows just two pairs. Characters and the safe
  // floor are not among them, so the box cannot be what holds the characters up: their height has
  // to come from their own bodies.
  matrix.SetAll(false);
  matrix.SetCollides(Layers::kCharacter, Layers::kCharacter, true);
  matrix.SetCollides(Layers::kLavaProbe, Layers::kSafeFloor, true);
  world.System<engine::PhysicsWorld>().SetCollisionMatrix(matrix);
  GameObject& floor = world.CreateObject("safe floor");
  floor.SetLayer(Layers::kSafeFloor);
  floor.AddComponent<engine::BoxCollider>(Vec3(6.0f, 0.1f, 6.0f));

  GameObject& a = Make(content->FindCharacter(1)->bot);
  // Starts 0.6 from the first character, closer than the 0.9 demanded below, so the test passes
  // only if the solver actually pushes the two apart.
  GameObject& b =
      world.Instantiate(content->FindCharacter(2)->player, Vec3(0.6f, 0, 0), engine::Quat(1, 0, 0, 0));
  auto& probe = a.FindChild(CharacterNodes::kLavaChecker)->AddComponent<ProbeRecorder>();
  Run(0.5f);
  // Exactly one enter and no exit, even though the character is being pushed across the floor
  // meanwhile: staying on the shape must not be reported again.
  EXPECT_EQ(probe.enters, 1);
  EXPECT_EQ(probe.exits, 0);
  const float apart = glm::length(a.transform.Position() - b.transform.Position());
  EXPECT_GT(apart, 0.9f) << "the two character spheres overlap";
  EXPECT_FLOAT_EQ(a.transform.Position().y, 0.0f);
  EXPECT_FLOAT_EQ(b.transform.Position().y, 0.0f);

  a.transform.SetPosition(Vec3(10, 0, 0));  // over the lava
  Run(0.1f);
  EXPECT_EQ(probe.exits, 1);
}

// Uses no fixture, since that would load the real content first. Here the system is built by hand
// on a folder that does not exist.
TEST(CharacterContentLoad, AMissingLookFileFailsNamingIt) {
  engine::World world;
  engine::Resources empty("/nonexistent-assets-folder");
  try {
    world.AddSystem(std::make_unique<CharacterContent>(world, empty));
    // Reached only if the constructor did not throw. An exception of some other type passes the
    // handler by and is reported by GoogleTest as a failure too.
    FAIL() << "loaded without its files";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Characters/looks.json"), std::string::npos) << e.what();
  }
}

}  // namespace
