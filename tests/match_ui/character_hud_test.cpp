// The overhead bar: the health text and fills, the trailing fill's glide, and the placement over
// the character, clamped into the screen for the bot the player hit last.

#include "match_ui/character_hud.h"

#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"
#include "tests/match/match_fixture.h"

namespace {

class OverheadBar : public test::MatchArena {
 protected:
  void SetUp() override {
    MatchManager::SetCapOverride(2);
    StartArena(0, 2);
    world->System<engine::Screen>().SetSize(engine::Vec2(1280.0f, 720.0f));
    engine::GameObject& eye = world->CreateObject("Main Camera");
    eye.transform.SetPosition(MatchCamera::Offset());
    eye.transform.SetEulerAngles({61.1f, 0.0f, 0.0f});
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.isMain = true;
    camera.fieldOfView = MatchCamera::kFieldOfView;
    Frames(2);
    Seconds(1.1f);
    for (CharacterManager* c : Characters()) {
      if (auto* e = dynamic_cast<Enemy*>(c)) bot = e;
    }
    ASSERT_NE(bot, nullptr);
    bot->hudPositionReference = &world->CreateObject("hud point", &bot->Object());
    engine::GameObject& barObject = world->CreateObject("bar");
    bar = &barObject.AddComponent<CharacterHUD>();
    bar->character = bot;
    bar->hpText = &world->CreateObject("hp", &barObject).AddComponent<engine::Label>();
    bar->hpFill = &world->CreateObject("fill", &barObject).AddComponent<engine::UiImage>();
    bar->delayedHpFill = &world->CreateObject("delayed", &barObject).AddComponent<engine::UiImage>();
    bar->left = &world->CreateObject("left", &barObject);
    bar->left->transform.SetLocalPosition({-80.0f, 0.0f, 0.0f});
    bar->top = &world->CreateObject("top", &barObject);
    bar->top->transform.SetLocalPosition({0.0f, 30.0f, 0.0f});
    bar->down = &world->CreateObject("down", &barObject);
    bar->down->transform.SetLocalPosition({0.0f, -10.0f, 0.0f});
  }
  void TearDown() override { MatchManager::SetCapOverride(0); }

  Enemy* bot = nullptr;
  CharacterHUD* bar = nullptr;
};

}  // namespace

TEST_F(OverheadBar, HealthShowsAsWholePointsAndTheTrailingFillGlides) {
  const struct {
    float hp;
    const char* text;
  } cases[] = {{45.2f, "46"}, {45.0f, "45"}, {0.3f, "1"}};
  for (const auto& c : cases) {
    bot->currentHp = c.hp;
    Frames(1);
    EXPECT_EQ(bar->hpText->Text(), c.text) << c.hp;
    EXPECT_FLOAT_EQ(bar->hpFill->FillAmount(), c.hp / 100.0f);
  }
  // From full, a hit of 30 of 200: the fill jumps, the trailing fill follows at 40 a second.
  bot->bonusHp = 100;
  bot->currentHp = 200.0f;
  Seconds(5.1f);
  EXPECT_FLOAT_EQ(bar->delayedHpFill->FillAmount(), 1.0f);
  bot->currentHp = 170.0f;
  Frames(1);
  EXPECT_FLOAT_EQ(bar->hpFill->FillAmount(), 0.85f);
  EXPECT_GT(bar->delayedHpFill->FillAmount(), 0.95f);
  Seconds(0.76f);
  EXPECT_FLOAT_EQ(bar->delayedHpFill->FillAmount(), 0.85f);
}

TEST_F(OverheadBar, TheLastBotHitStaysOnTheScreen) {
  bot->Object().transform.SetPosition({-200.0f, 0.0f, 0.0f});  // far off to the left
  if (bot->rigidbody) bot->rigidbody->MovePosition({-200.0f, 0.0f, 0.0f});
  Frames(2);
  EXPECT_LT(bar->Object().transform.Position().x, 0.0f);  // follows it off the screen
  PlayerManager::instance->lastEnemyHit = bot;
  Frames(1);
  EXPECT_NEAR(bar->Object().transform.Position().x, 80.0f, 1e-3f);  // rests on the left edge
  PlayerManager::instance->lastEnemyHit = nullptr;
  Frames(1);
  EXPECT_LT(bar->Object().transform.Position().x, 0.0f);
}
