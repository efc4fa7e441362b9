#pragma once
// The playable arenas: each arena scene ("GameScene", map 0; "GameSceneNewMap", map 1) as the game
// runs it. Over the built arena (content/arena_builder.h) it adds:
//   "Match Manager"  the MatchManager with every authored field: spawn points, the catalogue with
//                    the game's templates, containers, the fireball, the trap, the game-over model
//                    container, the match music on its audio source, the HUD's fade group
//   "Match HUD"      a canvas with the GUIManager, its HudControls and HudLayout: the fade group
//                    holding the ranking (top left, one row per character), the experience bar
//                    (top centre), the fireball cooldown ring (bottom right), the joystick (bottom
//                    left), the overhead bars, the talent panel with the top-talent strip
//                    (content/talent_panel.h) and the pause button and panel
//                    (content/pause_panel.h)
//   the CameraManager on "Main Camera".

#include "engine/core/scene.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace content {

struct ArenaObjects;

// Registers both arena scenes with the match in them.
void RegisterMatchScenes(engine::World& world);

// Adds the match, its HUD and its camera controller to a built arena.
void AddMatch(engine::World& world, const ArenaObjects& arena);

// Starts a match directly, without the start-up scene and its loading overlay: the start-up object
// (content/master_scene.h, CreateStartUpObject with a map), then the arena scene of `mapId`, loaded
// at once. The match scenes must be registered.
void LoadMatch(engine::World& world, int mapId);

// The templates of the match HUD's pieces.
engine::ObjectTemplate RankingRowTemplate();
engine::ObjectTemplate OverheadBarTemplate();

}  // namespace content
