#include "match/powerup.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/number_text.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "match/character_manager.h"
#include "match/match_hud.h"
#include "match/match_vocabulary.h"

void Powerup::OnStart() {
  engine::World& world = GetWorld();
  if (cooldownTextPrefab) {
    engine::GameObject* canvas = MatchHud::current ? MatchHud::current->canvas.Get() : nullptr;
    engine::GameObject& label =
        world.Instantiate(cooldownTextPrefab, LabelPosition(), engine::Quat(1, 0, 0, 0), canvas);
    cooldownText = label.GetComponent<engine::Label>();
    label.SetAsFirstSibling();
  }
  Activate(false);
  const float now = Now();
  const float a = now - cooldown;
  const float b = now - 1.0f;
  pickedTime = world.GetRandom().Range(std::min(a, b), std::max(a, b));
}

void Powerup::Activate(bool toggle) {
  isActive = toggle;
  if (cooldownText) cooldownText->Object().SetActive(!toggle);
  if (deactiveObject) deactiveObject->SetActive(!toggle);
  if (activeObject) activeObject->SetActive(toggle);
  if (collider) collider->SetEnabled(toggle);
}

void Powerup::OnFrame() {
  if (isActive) return;
  float remaining = pickedTime + cooldown - Now();
  if (remaining <= 0.0f) {
    Activate(true);
    remaining = 0.0f;
  }
  // The countdown is only looked at: where nothing draws the canvas it is left as it is.
  const auto* canvas = GetWorld().FindSystem<engine::CanvasSystem>();
  if (canvas && !canvas->BuildsGeometry()) return;
  if (engine::Label* label = cooldownText.Get()) {
    // A bar made since the last frame took the first place; the label goes back under it.
    if (label->Object().SiblingIndex() != 0) label->Object().SetAsFirstSibling();
    label->SetText(engine::IntToText(static_cast<int64_t>(static_cast<int32_t>(remaining)) + 1));
    label->Object().transform.SetPosition(LabelPosition());
  }
}

void Powerup::OnTriggerEnter(engine::Component& otherCollider) {
  if (!isActive) return;
  engine::GameObject& other = otherCollider.Object();
  if (other.Layer() != Layers::kCharacter) return;
  if (CharacterManager* character = other.GetComponent<CharacterManager>()) OnPowerupPicked(*character);
}

void Powerup::OnPowerupPicked(CharacterManager& /*character*/) {
  pickedTime = Now();
  Activate(false);
}

engine::Vec3 Powerup::LabelPosition() const {
  auto* render = GetWorld().FindSystem<engine::RenderSystem>();
  const engine::Camera* camera = render ? render->MainCamera() : nullptr;
  if (!camera) return offset;
  // The offset is added after projection, so it stays the same number of pixels wherever the
  // camera stands.
  return camera->WorldToScreen(Object().transform.Position()) + offset;
}
