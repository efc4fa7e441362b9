#pragma once
// The music and sound switches of the menu's settings panel and the match's pause panel, on the
// engine's canvas: a dark rounded track, the red backdrop over it (shown while the switch is off),
// and the round knob, a button bound to the switch's OnPressed, which slides to the left when on and
// to the right when off. The switch reads its setting when it is made.

#include "engine/core/scene.h"
#include "engine/ui/ui_factory.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

class Toggle;

namespace content {

enum class SoundSwitch { kMusic, kSound };

// The switch's size in reference pixels; the knob travels ±Toggle::knobTravel about its centre.
inline constexpr engine::Vec2 kSoundSwitchSize{240.0f, 100.0f};

// A MusicToggle ("Music Switch") or SoundToggle ("Sound Switch") template, to instantiate under a
// canvas element.
engine::ObjectTemplate SoundSwitchTemplate(SoundSwitch kind);

// Makes the switch under `parent` at `placement` (its size is kSoundSwitchSize).
Toggle& CreateSoundSwitch(engine::World& world, engine::GameObject& parent, SoundSwitch kind,
                          const engine::UiPlacement& placement);

}  // namespace content
