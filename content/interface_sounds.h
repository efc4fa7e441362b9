#pragma once
// The interface sounds of the persistent start-up object: its SoundManager with one audio source
// per interface sound (button click, unlock success, unlock failure, account level-up) and the
// menu's background loop, each on a child object named after it. Clips and the one-shot volumes
// come from the sound manifest (assets/Sounds/sounds.json); the loop's volume comes from the fades.

#include <string>
#include <string_view>

namespace engine {
class GameObject;
class World;
}  // namespace engine

class SoundManager;

namespace content {

// One interface sound as the manifest gives it: its clip and its volume (0..1, 1 when left out).
struct InterfaceSound {
  std::string file;
  float volume = 1.0f;
};

// The manifest's entries for the interface sounds, looked up by their names there.
struct InterfaceSounds {
  InterfaceSound buttonClick, buySuccess, buyFail, accountLevelUp, menuMusic;
};

// Reads the interface sounds from the manifest's text; a syntax fault or a sound the manifest
// cannot give throws engine::AuthoringError naming `file` and the entry.
InterfaceSounds ReadInterfaceSounds(std::string_view text, const std::string& file);

// Adds the SoundManager and its sources to `startup` (an entry missing from the manifest is an
// authoring fault and throws, naming the file and the entry).
SoundManager& AddSoundManager(engine::World& world, engine::GameObject& startup);

}  // namespace content
