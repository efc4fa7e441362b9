#include "content/arena_builder.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "content/arena_colliders.h"
#include "content/arena_geometry.h"
#include "content/arena_parts.h"
#include "content/arena_scenery.h"
#include "engine/core/authoring_error.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/collision_matrix.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "engine/platform/resources.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_definition_json.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "match/match_vocabulary.h"

namespace content {

namespace {

using arena_parts::Floor;
using engine::GameObject;
using engine::Mesh;
using engine::Vec3;
using engine::Vec4;
using engine::World;

// kLayerNames in the physics layer's own terms.
constexpr auto kMatrixLayerNames = [] {
  std::array<engine::CollisionMatrix::NamedLayer, std::size(kLayerNames)> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = {kLayerNames[i].name, kLayerNames[i].layer};
  return names;
}();

// The match camera over the first spawn point, and the game-over model with its corner camera.
void AddCameras(World& world, const ArenaLayout& layout, ArenaObjects& out) {
  GameObject& cameraObject = world.CreateObject(ArenaNodes::kMainCamera);
  const Vec3 offset = MatchCamera::Offset();
  cameraObject.transform.SetPosition(Floor(layout.spawnPoints.front()) + offset);
  const float pitch = std::atan2(offset.y, -offset.z) * engine::kRadToDeg;
  cameraObject.transform.SetEulerAngles(Vec3(pitch, 0, 0));
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.fieldOfView = MatchCamera::kFieldOfView;
  // The arena is framed for a 16:9 screen: a taller one sees as much floor across and more of it
  // ahead and behind, rather than a sliver of it.
  camera.keepWidthBelowAspect = 16.0f / 9.0f;
  camera.nearClip = 1.0f;
  camera.farClip = 120.0f;
  camera.isMain = true;
  camera.clearColor = Vec4(0.08f, 0.05f, 0.05f, 1.0f);
  camera.cullingMask = ~engine::LayerBit(Layers::kGameOverModel);
  out.mainCamera = &cameraObject;
  out.camera = &camera;

  // The game-over model stands far below the arena, turned to face its own camera, which draws
  // only layer 18 over the match picture in its corner (nothing shows there while it is empty).
  GameObject& container = world.CreateObject(ArenaNodes::kGameOverCharacterContainer);
  container.transform.SetPosition(layout.gameOver.modelPosition);
  container.transform.SetEulerAngles(Vec3(0, 180, 0));
  out.gameOverCharacterContainer = &container;
  GameObject& overObject = world.CreateObject(ArenaNodes::kGameOverCamera);
  overObject.SetLayer(Layers::kGameOverModel);
  overObject.transform.SetPosition(layout.gameOver.modelPosition + Vec3(0, 1.4f, -4.6f));
  overObject.transform.SetEulerAngles(Vec3(8, 0, 0));
  auto& over = overObject.AddComponent<engine::Camera>();
  over.fieldOfView = 30.0f;
  over.nearClip = 0.5f;
  over.farClip = 20.0f;
  over.depth = 1.0f;
  over.clearFlags = engine::ClearFlags::kDepthOnly;
  over.cullingMask = engine::LayerBit(Layers::kGameOverModel);
  over.viewport = engine::ViewportRect{layout.gameOver.x, layout.gameOver.y, layout.gameOver.width, layout.gameOver.height};
  out.gameOverCamera = &overObject;
}

// "Spawn Points" with their children, and the containers the match fills.
void AddMatchNodes(World& world, GameObject& root, const ArenaLayout& layout, ArenaObjects& out) {
  GameObject& spawns = world.CreateObject(ArenaNodes::kSpawnPoints, &root);
  for (size_t i = 0; i < layout.spawnPoints.size(); ++i) {
    GameObject& p = world.CreateObject("Spawn Point " + engine::IntToText(static_cast<int64_t>(i)), &spawns);
    p.transform.SetPosition(Floor(layout.spawnPoints[i]));
    out.spawnPoints.emplace_back(&p);
  }
  out.enemyContainer = &world.CreateObject(ArenaNodes::kEnemyContainer, &root);
  out.effectContainer = &world.CreateObject(ArenaNodes::kEffectContainer, &root);
}

}  // namespace

// Uses the platform's resources when the world has a platform. Otherwise a single fallback is
// created on the first such call and kept until the program ends, so the returned reference stays
// valid for callers that hold on to it.
const engine::Resources& ContentResources(World& world) {
  if (auto* platform = world.FindSystem<engine::Platform>()) return platform->GetResources();
  static const engine::Resources fallback(engine::Resources::FindAssetsDir(""));
  return fallback;
}

void ApplyCollisionMatrix(World& world, const engine::Resources& resources) {
  const auto text = resources.LoadText(kCollisionMatrixFile);
  if (!text)
    throw engine::AuthoringError(kCollisionMatrixFile, "", "cannot be read from " + resources.AssetsDir());
  const engine::CollisionMatrix matrix =
      engine::CollisionMatrix::FromJsonText(*text, kCollisionMatrixFile, kMatrixLayerNames);
  const auto name = [](int layer) {
    for (const LayerName& n : kLayerNames) {
      if (n.layer == layer) return std::string(n.name);
    }
    return engine::IntToText(layer);
  };
  for (const MeetingLayers& pair : kMeetingLayers) {
    if (!matrix.Collides(pair.a, pair.b))
      throw engine::AuthoringError(kCollisionMatrixFile, "collide",
                                   name(pair.a) + " and " + name(pair.b) + " must meet: " + pair.why);
  }
  world.System<engine::PhysicsWorld>().SetCollisionMatrix(matrix);
}

// Reads the systems of one effect file, keyed by name. A missing file and a parse failure both
// throw AuthoringError, so a caller never gets a half-read effect.
std::map<std::string, engine::ParticleSystemDefinition> LoadEffect(const engine::Resources& resources,
                                                                   const std::string& path) {
  const auto text = resources.LoadText(path);
  if (!text) throw engine::AuthoringError(path, "", "cannot be read from " + resources.AssetsDir());
  auto parsed = engine::ParseParticleSystemDefinitions(*text, path);
  if (!parsed.Ok()) {
    // The error already receives the path on its own. When the parser's message starts with "path:
    // ", that prefix is cut off, the path's length plus 2, so that the path is not given twice.
    const bool named = parsed.error.starts_with(path + ": ");
    throw engine::AuthoringError(path, "", named ? parsed.error.substr(path.size() + 2) : parsed.error);
  }
  // The move is spelled out because a member of a local object is not moved automatically on
  // return; without it the whole map would be copied.
  return std::move(parsed.definitions);
}

// An effect's systems as children of `parent`, pointing up; returns the first.
engine::ParticleSystem* AddEffect(World& world, GameObject& parent, const std::string& name,
                                  const std::map<std::string, engine::ParticleSystemDefinition>& systems,
                                  const Vec3& localPosition) {
  // Stays null when the file defines no systems. Otherwise it is the system with the lowest key,
  // since the map is walked in key order and not in the order of the file.
  engine::ParticleSystem* first = nullptr;
  GameObject& effect = world.CreateObject(name, &parent);
  effect.transform.SetLocalPosition(localPosition);
  effect.transform.SetLocalEulerAngles(Vec3(-90, 0, 0));  // cones and boxes emit along +z: up
  for (const auto& [key, definition] : systems) {
    // A lone system sits directly on the effect object. With several, each gets its own child
    // under it, so the object holding the first system is not always the effect's root.
    GameObject& holder = systems.size() == 1 ? effect : world.CreateObject(key.empty() ? name : key, &effect);
    auto& system = holder.AddComponent<engine::ParticleSystem>(definition);
    if (!first) first = &system;
  }
  return first;
}

ArenaObjects BuildArena(World& world, const ArenaLayout& layout, const engine::Resources& resources) {
  ArenaObjects out;
  out.mapId = layout.mapId;
  out.maxCharacters = layout.maxCharacters;
  ApplyCollisionMatrix(world, resources);
  world.System<engine::RenderSystem>().Lighting() = engine::LightingSettings{};

  AddCameras(world, layout, out);
  GameObject& root = world.CreateObject("Arena");
  out.root = &root;
  AddMatchNodes(world, root, layout, out);

  // Every static mesh goes into one, drawn in cells once it is whole. The ground, the obstacles and
  // the props take their stones' jitter from one Random, in that order.
  auto decoration = std::make_shared<Mesh>("Static Decoration");
  engine::Random random(layout.seed);
  AddGroundMeshes(*decoration, layout, random);
  AddObstacles(world, root, layout);
  AddObstacleMeshes(*decoration, layout, random);
  AddProps(world, root, *decoration, layout, resources, random);
  AddTrap(world, root, *decoration, layout, resources, out);
  AddPickup(world, root, *decoration, layout, out);
  AddStaticDecoration(world, root, *decoration, out);

  AddScenery(world, root, layout);
  AddLava(world, root, layout, resources, out);
  AddSafeFloor(world, root, layout, out);
  AddBoundary(world, root, layout);
  AddDodgeBlocks(world, root, layout);
  BuildArenaNavMesh(world, layout);

  engine::log::Info("arena " + layout.scene + ": " + engine::IntToText(static_cast<int64_t>(out.lavaTiles.size())) +
                    " lava tiles, " + engine::IntToText(out.crustPlates) + " crust plates, " +
                    engine::IntToText(out.staticTriangles) + " static triangles");
  return out;
}

void RegisterArenaScenes(World& world, std::function<void(World&, const ArenaObjects&)> onBuilt) {
  for (const auto& [scene, file] : {std::pair{SceneNames::kGameScene, kGameSceneLayout},
                                    std::pair{SceneNames::kGameSceneNewMap, kGameSceneNewMapLayout}}) {
    const std::string path = file;
    // The function runs later, when the scene is entered, long after this loop has ended. Path and
    // callback are therefore captured by value; a reference would dangle.
    world.RegisterScene(scene, [path, onBuilt](World& w) {
      const engine::Resources& resources = ContentResources(w);
      // The layout is read from its file again on each build, so edits show on the next load. It
      // is a temporary that dies at the end of this statement: what BuildArena makes must copy
      // what it needs and not keep references into it.
      const ArenaObjects objects = BuildArena(w, ArenaLayout::Load(resources, path), resources);
      // An empty callback is allowed; calling it without this test would throw
      // std::bad_function_call.
      if (onBuilt) onBuilt(w, objects);
    });
  }
}

}  // namespace content
