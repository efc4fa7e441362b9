#pragma once
// The start-up scene ("MasterScene"), the first scene of every run. It holds one object, the
// persistent start-up object "Startup", which lives for the whole run:
//   SaveLoadManager, LanguageManager, MasterManager   the records, the language table, the scene flow
//   the loading overlay                               the object is a canvas drawn over every other;
//                                                     its child "Loading Overlay" covers the screen,
//                                                     faded by an Animator on the object
//                                                     (Animations/loading_overlay.json)
// Made, it loads the settings, the player record and the language table at once. The overlay starts
// covered, and its opening raises MasterManager's first loading event, which loads the main menu.

#include "engine/core/scene.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace content {

// The overlay's animator controller, a resource path.
inline constexpr const char* kLoadingOverlayController = "Animations/loading_overlay.json";

// Registers "MasterScene".
void RegisterMasterScene(engine::World& world);

// Makes the persistent start-up object, as the start-up scene holds it.
engine::GameObject& CreateStartUpObject(engine::World& world);

// The same for a run that enters the arena of `mapId` directly (LoadMatch, tests, benchmarks): the
// map is taken as chosen and the overlay starts uncovered, since no scene change is to be hidden.
engine::GameObject& CreateStartUpObject(engine::World& world, int mapId);

}  // namespace content
