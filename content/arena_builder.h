#pragma once
// Arena scenes: SceneNames::kGameScene (map 0) and kGameSceneNewMap (map 1), built from their
// layouts in assets/Arenas/ and the game's collision matrix in assets/Physics/collision_matrix.json,
// whose layers are named as kLayerNames names them.
//
// What the match finds in an arena (by the names of ArenaNodes, or through ArenaObjects):
//   "Main Camera"            the match camera: field of view 20°, looking along +z and down from
//                            the offset (0, 26, −14.354) over its point; draws every layer but 18
//   "Game Over Camera"       draws only layer 18 into its corner of the screen, over the match
//   "Game Over Character Container"  where the game-over model is built (turned to face that camera)
//   "Spawn Points"           children "Spawn Point 0" ... on the safe floor, y = 0
//   "Enemy Container", "Effect Container"
//   "Trap"                   its looping effect "Trap Effect" (the effect library's "trap"; the
//                            system on its root is the trap's clock) and "Trap Container", the
//                            kill-layer vents and their light, to be shown while the trap is on
//   "Avatar Powerup"         a trigger sphere on the pick-up layer with "Active Object" and
//                            "Deactive Object"
//   "Lava"                   flat tiles "Lava Tile" (the match colours and lifts them), the
//                            crust afloat on them and the shore's glow (lava_crust.h), the
//                            molten sheet, lights that breathe, and embers
//   "Safe Floor"             one triangle-mesh collider on layer 9 covering every island and
//                            bridge: a single shape, so walking from an island onto a bridge never
//                            tells the lava probe it left the floor
//   "Boundary", "Dodge Blocks", "Obstacles"  layers 15, 16, 11
//   "Static Decoration"      every static mesh merged, drawn in square cells (its children)
//   "Scenery"                what only looks: "Pool Water <n>" (a PixelWaterController's grid,
//                            sunk into the floor) over "Pool Stonework <n>" (its basin, kerb and
//                            spout, merged by a MeshCombiner), and, where something draws,
//                            "Gliders" (rafts, a banner and embers on Move loops)
// The navigation mesh is built from the islands and bridges, minus the obstacles, as the scene loads.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/arena_layout.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/render/particle_system.h"

namespace engine {
class Camera;
class Collider;
class GameObject;
class Resources;
class Sprite;
class World;
}  // namespace engine

namespace content {

inline constexpr const char* kGameSceneLayout = "Arenas/game_scene.json";
inline constexpr const char* kGameSceneNewMapLayout = "Arenas/game_scene_new_map.json";
inline constexpr const char* kCollisionMatrixFile = "Physics/collision_matrix.json";

// The lava tiles' tunables, for the match's tile manager.
struct ArenaLavaSettings {
  float maxActivationDistance = 0.0f;
  engine::Vec4 startColor{1.0f};
  engine::Vec4 endColor{1.0f};
  float speed = 0.0f;
};

// The named objects of a built arena. Refs read as none once their objects are removed.
struct ArenaObjects {
  engine::Ref<engine::GameObject> root;
  engine::Ref<engine::GameObject> mainCamera;
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::GameObject> gameOverCamera;
  engine::Ref<engine::GameObject> gameOverCharacterContainer;
  std::vector<engine::Ref<engine::GameObject>> spawnPoints;  // startingTransforms
  engine::Ref<engine::GameObject> enemyContainer;
  engine::Ref<engine::GameObject> effectContainer;
  engine::Ref<engine::GameObject> trapContainer;
  engine::Ref<engine::ParticleSystem> trapParticleSystem;
  engine::Ref<engine::GameObject> pickup;
  engine::Ref<engine::GameObject> pickupActiveObject;
  engine::Ref<engine::GameObject> pickupDeactiveObject;
  engine::Ref<engine::Collider> pickupCollider;
  float pickupCooldown = 0.0f;
  engine::Vec3 pickupLabelOffset{0.0f};
  // The pick-up's countdown label (cooldownTextPrefab): a bold, outlined number, made under the
  // HUD canvas by the game when the pick-up starts.
  engine::ObjectTemplate pickupCooldownText;
  engine::Ref<engine::GameObject> lavaRoot;  // "Lava"
  std::vector<engine::Ref<engine::Sprite>> lavaTiles;
  ArenaLavaSettings lava;
  int crustPlates = 0;
  engine::Ref<engine::GameObject> safeFloor;
  int mapId = 0;
  int maxCharacters = 0;
  int staticTriangles = 0;  // in the merged decoration
};

// The countdown label template of a pick-up: a centred, bold, outlined white number.
engine::ObjectTemplate PickupCooldownTextTemplate();

// Builds the arena into the current scene: sets the collision matrix, makes every object above and
// builds the navigation mesh. Authoring faults in the effect files throw, naming file and entry.
ArenaObjects BuildArena(engine::World& world, const ArenaLayout& layout, const engine::Resources& resources);

// The particle systems of an effect file (one definition, or named ones), read from assets.
// Throws naming the file and the entry on a fault.
std::map<std::string, engine::ParticleSystemDefinition> LoadEffect(const engine::Resources& resources,
                                                                   const std::string& path);
// The effect as a child of `parent` at `localPosition`, turned so that its systems emit upward
// (one object per named system below it); returns its first system.
engine::ParticleSystem* AddEffect(engine::World& world, engine::GameObject& parent, const std::string& name,
                                  const std::map<std::string, engine::ParticleSystemDefinition>& systems,
                                  const engine::Vec3& localPosition);

// The game's collision matrix from assets (throws naming the file and the entry on a fault).
void ApplyCollisionMatrix(engine::World& world, const engine::Resources& resources);

// The assets of this run: the Platform system's, or those found by the usual search.
const engine::Resources& ContentResources(engine::World& world);

// Registers SceneNames::kGameScene and kGameSceneNewMap. `onBuilt`, if given, sees each arena once it is
// built (the gallery adds its camera moves there).
void RegisterArenaScenes(engine::World& world,
                         std::function<void(engine::World&, const ArenaObjects&)> onBuilt = nullptr);

}  // namespace content
