#pragma once
// The interface sounds of the persistent start-up object: its SoundManager with one audio source
// per interface sound (button click, unlock success, unlock failure, account level-up) and the
// menu's background loop, each on a child object named after it. Clips and the one-shot volumes
// come from the sound manifest (assets/Sounds/sounds.json); the loop's volume comes from the fades.

namespace engine {
class GameObject;
class World;
}  // namespace engine

class SoundManager;

namespace content {

// Adds the SoundManager and its sources to `startup` (an entry missing from the manifest is an
// authoring fault and throws, naming the file and the entry).
SoundManager& AddSoundManager(engine::World& world, engine::GameObject& startup);

}  // namespace content
