/*
 * Builds the showcase's overlay of labels, a cooldown ring, a bar and a button, and keeps it
 * moving. The builder creates the widgets under the canvas's root object, then adds one component
 * there that holds references to the ring, the bar and the button's caption. Each frame that
 * component derives both fill amounts from the clock alone, while the button calls back into it to
 * count presses.
 */
#include "app/showcase_canvas.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"

namespace app {

namespace {

using engine::Vec2;
using engine::Vec4;
using L = ShowcaseCanvasLayout;

// Turns a min/max box into a corner and a size: {40, 60, 440, 100} gives corner (40, 60) and size
// (400, 40).
engine::UiPlacement At(const Vec4& box) {
  // Anchored to the bottom-left corner; the canvas keeps the reference height on screen.
  return {Vec2(0.0f), Vec2(0.0f), Vec2(box.x, box.y), Vec2(box.z - box.x, box.w - box.y)};
}

// Sweeps the cooldown ring and the bar, and counts the button's presses in its caption.
class ShowcaseHud : public engine::Component {
 public:
  ShowcaseHud(engine::UiImage& cooldown, engine::UiImage& bar, engine::Label& caption)
      : cooldown_(cooldown), bar_(bar), caption_(caption) {}

  void OnFrame() override {
    const float t = Now();
    // A triangle wave between the two ends, 3 seconds each way.
    const float phase = std::abs(std::fmod(t / 3.0f, 2.0f) - 1.0f);
    // At t = 0 the phase is 1 and the ring is full; at 3 s it is 0 and the fill is kCooldownMin;
    // at 6 s it is full again. The references are checked on each use, so a widget that is gone is
    // skipped.
    if (engine::UiImage* c = cooldown_.Get())
      c->SetFillAmount(L::kCooldownMin + (L::kCooldownMax - L::kCooldownMin) * phase);
    // A sawtooth, unlike the ring: halfway through its 4 seconds the fill is 0.1 + 0.9 * 0.5 =
    // 0.55, and at the end it drops straight back to kBarMin.
    if (engine::UiImage* b = bar_.Get()) b->SetFillAmount(L::kBarMin + (1.0f - L::kBarMin) * std::fmod(t / 4.0f, 1.0f));
  }
  void Pressed() {
    ++presses_;
    if (engine::Label* caption = caption_.Get()) caption->SetText("Pressed " + std::to_string(presses_));
  }

 private:
  engine::Ref<engine::UiImage> cooldown_;
  engine::Ref<engine::UiImage> bar_;
  engine::Ref<engine::Label> caption_;
  int presses_ = 0;
};

}  // namespace

void BuildShowcaseCanvas(engine::World& world) {
  engine::SpriteLibrary& sprites = world.System<engine::CanvasSystem>().Sprites();
  engine::Canvas& canvas = engine::ui::CreateCanvas(world, "Showcase HUD", L::kReference);
  engine::GameObject& root = canvas.Object();

  for (int i = 0; i < 3; ++i) {
    engine::Label& label =
        engine::ui::CreateLabel(world, root, "Label", At(L::kLabelBoxes[i]), L::kLabelTexts[i], 60.0f);
    label.SetColor(L::kLabelColor);
    label.SetAlignment(engine::TextAlign::kCenter);
    label.SetVerticalAlignment(engine::TextVerticalAlign::kMiddle);
    label.SetOutline(2, Vec4(0.1f, 0.05f, 0.0f, 1.0f));
  }

  engine::UiImage& ring = engine::ui::CreateImage(world, root, "Cooldown ring", At(L::kCooldownBox),
                                                  Vec4(0.1f, 0.1f, 0.15f, 0.8f));
  ring.SetSprite(sprites.Circle(160));
  engine::UiImage& cooldown =
      engine::ui::CreateImage(world, root, "Cooldown", At(L::kCooldownBox), L::kCooldownColor);
  cooldown.SetSprite(sprites.Ring(160, 28));
  cooldown.SetFill(engine::FillMethod::kRadial360);

  engine::UiImage& track =
      engine::ui::CreateImage(world, root, "Bar", At(L::kBarBox), Vec4(0.1f, 0.1f, 0.15f, 0.8f));
  track.SetSprite(sprites.RoundedRect(16));
  track.SetType(engine::ImageType::kSliced);
  engine::UiImage& bar =
      engine::ui::CreateImage(world, root, "Bar fill", At(L::kBarBox), Vec4(0.55f, 0.9f, 0.3f, 1.0f));
  bar.SetSprite(sprites.RoundedRect(16));
  bar.SetFill(engine::FillMethod::kHorizontal);

  engine::Button& button = engine::ui::CreateButton(world, root, "Counter", At(L::kButtonBox), "Pressed 0");
  engine::Label* caption = button.Object().GetComponentInChildren<engine::Label>();
  // Added last because its constructor takes references to widgets that must already exist.
  ShowcaseHud& hud = root.AddComponent<ShowcaseHud>(cooldown, bar, *caption);
  button.Bind(hud, &ShowcaseHud::Pressed);
}

}  // namespace app
