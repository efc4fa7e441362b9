#include "content/joystick_hud.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "match_ui/joystick.h"

namespace content {

namespace {

// Reference pixels: the base's diameter and its centre's distance from the lower-left corner.
constexpr float kBaseSize = 200.0f;
constexpr float kBaseInset = 180.0f;
// Leaves the knob's rim inside the base at full travel.
constexpr float kKnobSize = kBaseSize - 2.0f * Joystick::kKnobTravel - 40.0f;

}  // namespace

engine::GameObject& BuildJoystick(engine::World& w, engine::GameObject& hudGroup) {
  engine::SpriteLibrary& sprites = w.System<engine::CanvasSystem>().Sprites();
  const engine::UiPlacement basePlace{engine::Vec2(0.0f), engine::Vec2(0.5f), engine::Vec2(kBaseInset),
                                      engine::Vec2(kBaseSize)};
  engine::UiImage& base =
      engine::ui::CreateImage(w, hudGroup, "Joystick", basePlace, engine::Vec4(0.1f, 0.08f, 0.07f, 0.45f));
  base.SetSprite(sprites.Circle(static_cast<int>(kBaseSize)));
  engine::GameObject& root = base.Object();

  const engine::UiPlacement knobPlace{engine::Vec2(0.5f), engine::Vec2(0.5f), engine::Vec2(0.0f),
                                      engine::Vec2(kKnobSize)};
  engine::UiImage& knob =
      engine::ui::CreateImage(w, root, "Joystick Knob", knobPlace, engine::Vec4(1.0f, 0.6f, 0.25f, 0.85f));
  knob.SetSprite(sprites.Circle(static_cast<int>(kKnobSize)));

  // The knob is authored before the joystick's creation handler runs.
  Joystick& joystick = root.AddComponent<Joystick>();
  joystick.knob = &knob.Object();
  return root;
}

}  // namespace content
