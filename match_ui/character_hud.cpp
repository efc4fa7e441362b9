#include "match_ui/character_hud.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/number_text.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"
#include "match/character_manager.h"
#include "match/player_manager.h"

void CharacterHUD::UpdateName() {
  if (name && character) name->SetText(character->name);
}

void CharacterHUD::TriggerDamageText(int32_t damage) {
  if (damageText) damageText->SetText(engine::IntToText(damage));
  if (anim) anim->SetTrigger("DamageText");
}

void CharacterHUD::TriggerDamageAnimation() {
  if (anim) anim->SetTrigger("DamageAnimation");
}

void CharacterHUD::OnFrame() {
  const CharacterManager* c = character.Get();
  if (!c) return;
  const float max = c->GetMaxHp();
  const float cur = c->currentHp;
  if (delayedHp != cur) {
    // With a maximum of 100 and a frame of 0.1 s the step is 2 points, so an empty-to-full glide
    // takes 5 seconds.
    delayedHp = engine::MoveTowards(delayedHp, cur, max * FrameTime() / 5.0f);
    if (delayedHpFill) delayedHpFill->SetFillAmount(delayedHp / max);
  }
  if (hp != cur) {
    hp = cur;
    // Adding 0.999 before the cut rounds up: 0.2 shows as 1, while 37.0 stays 37.
    if (hpText) hpText->SetText(engine::IntToText(static_cast<int64_t>(cur + 0.999f)));
    if (hpFill) hpFill->SetFillAmount(hp / max);
  }
}

void CharacterHUD::OnLateFrame() {
  const CharacterManager* c = character.Get();
  if (!c || !c->hudPositionReference) return;
  engine::World& world = GetWorld();
  if (const auto* canvas = world.FindSystem<engine::CanvasSystem>(); canvas && !canvas->BuildsGeometry())
    return;
  auto* render = world.FindSystem<engine::RenderSystem>();
  const engine::Camera* camera = render ? render->MainCamera() : nullptr;
  if (!camera) return;
  const engine::Vec3 p = camera->WorldToScreen(c->hudPositionReference->transform.Position());
  float x = p.x;
  float y = p.y;
  const PlayerManager* player = PlayerManager::instance.Get();
  if (player && player->lastEnemyHit.Get() == c) {
    const engine::Vec3 centre = Object().transform.Position();
    const float mx = left ? std::fabs(left->transform.Position().x - centre.x) : 0.0f;
    const float mt = top ? std::fabs(top->transform.Position().y - centre.y) : 0.0f;
    const float md = down ? std::fabs(down->transform.Position().y - centre.y) : 0.0f;
    const engine::Vec2 screen = world.System<engine::Screen>().Size();
    x = std::max(mx, std::min(p.x, screen.x - mx));
    y = std::max(md, std::min(p.y, screen.y - mt));
  }
  Object().transform.SetPosition({x, y, p.z});
}
