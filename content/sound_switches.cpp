#include "content/sound_switches.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "front_end/menu/music_toggle.h"
#include "front_end/menu/sound_toggle.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec4;

const Vec4 kTrack{0.36f, 0.66f, 0.24f, 1.0f};  // seen while on
const Vec4 kRedBackdrop{0.82f, 0.16f, 0.12f, 1.0f};
const Vec4 kKnob{1.0f, 0.86f, 0.62f, 1.0f};
// In a track 100 high this leaves 6 above and below the knob.
constexpr float kKnobDiameter = 88.0f;

engine::UiImage& Rounded(engine::World& world, engine::GameObject& object, const Vec4& color) {
  engine::UiImage& image = object.AddComponent<engine::UiImage>();
  image.SetSprite(world.System<engine::CanvasSystem>().Sprites().RoundedRect(48));
  image.SetType(engine::ImageType::kSliced);
  image.SetColor(color);
  return image;
}

template <class T>
void BuildSwitch(engine::GameObject& root) {
  engine::World& world = root.GetWorld();
  engine::UiRect::Of(root).SetSize(kSoundSwitchSize);
  // The knob slides in the track's local space, whose origin is the track's centre whatever pivot
  // the switch itself is placed by: the knob's (±60, 0, 0) always lies on the middle line.
  engine::GameObject& track =
      engine::ui::CreateElement(world, root, "Track", {Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), kSoundSwitchSize});
  engine::UiImage& trackFace = Rounded(world, track, kTrack);

  engine::GameObject& red = world.CreateObject("Red Backdrop", &track);
  engine::UiRect::Of(red).StretchToParent();
  Rounded(world, red, kRedBackdrop);

  engine::GameObject& knob = engine::ui::CreateElement(
      world, track, "Knob", {Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(kKnobDiameter)});
  engine::UiImage& face = knob.AddComponent<engine::UiImage>();
  face.SetSprite(world.System<engine::CanvasSystem>().Sprites().Circle(static_cast<int>(kKnobDiameter)));
  face.SetColor(kKnob);
  // The whole switch is the one button, knob and all: a press anywhere on it flips it, and the
  // keyboard's and the gamepad's focus stops on it once.
  face.SetBlocksInput(false);
  engine::Button& press = track.AddComponent<engine::Button>();
  press.SetTargetGraphic(&trackFace);

  T& toggle = root.AddComponent<T>();
  toggle.button = &knob;
  toggle.redButton = &red;
  press.Bind(static_cast<Toggle&>(toggle), &Toggle::OnPressed);
}

}  // namespace

engine::ObjectTemplate SoundSwitchTemplate(SoundSwitch kind) {
  if (kind == SoundSwitch::kMusic) return engine::ObjectTemplate("Music Switch", &BuildSwitch<MusicToggle>);
  return engine::ObjectTemplate("Sound Switch", &BuildSwitch<SoundToggle>);
}

Toggle& CreateSoundSwitch(engine::World& world, engine::GameObject& parent, SoundSwitch kind,
                          const engine::UiPlacement& placement) {
  engine::GameObject& root = world.Instantiate(SoundSwitchTemplate(kind), &parent);
  // Only anchor, pivot and position are taken from `placement`; a different size given there has
  // no effect.
  engine::UiRect::Of(root).Place(placement.anchor, placement.pivot, placement.position, kSoundSwitchSize);
  // Relies on BuildSwitch adding the toggle to the root itself, not to the knob.
  return *root.GetComponent<Toggle>();
}

}  // namespace content
