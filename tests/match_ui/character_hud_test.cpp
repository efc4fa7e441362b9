// The overhead bar: the health text and fills, the trailing fill's glide, and the placement over
// the character, clamped into the screen for the bot the player hit last.

#include "match_ui/character_hud.h"

#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"
#include "match_ui/ranking_item.h"
#include "tests/match/match_fixture.h"

namespace {

// Puts a bot's overhead bar in the fixture arena and checks what it shows after simulated frames.
// Setup builds the screen, the main camera and the bar by hand, then wires the bar to the bot. The
// tests change the bot's health or position, or the player's last enemy hit, and must run frames
// before reading the labels, fills and bar position. Damage numbers instead come from real hits on
// the bot. The ranking test leaves the bar aside and uses the rows the characters already hold.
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
      // With several bots the last one listed is kept.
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
    // These three markers supply the clamp margins through their local offsets: 80 from the sides,
    // 30 from the top and 10 from the bottom. On a 1280 by 720 screen the bar's origin therefore
    // stays within x 80 to 1200 and y 10 to 690.
    bar->left = &world->CreateObject("left", &barObject);
    bar->left->transform.SetLocalPosition({-80.0f, 0.0f, 0.0f});
    bar->top = &world->CreateObject("top", &barObject);
    bar->top->transform.SetLocalPosition({0.0f, 30.0f, 0.0f});
    bar->down = &world->CreateObject("down", &barObject);
    bar->down->transform.SetLocalPosition({0.0f, -10.0f, 0.0f});
  }
  // The override is set on the class, not on this arena, so it is put back for the tests that
  // follow.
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
  // The text rounds up, so 0.3 health still reads 1 and not 0, while the fill keeps the exact
  // fraction, 0.003.
  for (const auto& c : cases) {
    bot->currentHp = c.hp;
    Frames(1);
    EXPECT_EQ(bar->hpText->Text(), c.text) << c.hp;
    EXPECT_FLOAT_EQ(bar->hpFill->FillAmount(), c.hp / 100.0f);
  }
  // From full, a hit of 30 of 200: the fill jumps, the trailing fill follows at 40 a second.
  bot->bonusHp = 100;
  bot->currentHp = 200.0f;
  // At 40 points a second, filling all 200 takes at most 5 s, so the trailing fill has caught up
  // by now.
  Seconds(5.1f);
  EXPECT_FLOAT_EQ(bar->delayedHpFill->FillAmount(), 1.0f);
  bot->currentHp = 170.0f;
  Frames(1);
  EXPECT_FLOAT_EQ(bar->hpFill->FillAmount(), 0.85f);
  EXPECT_GT(bar->delayedHpFill->FillAmount(), 0.95f);
  // The gap of 30 points closes in 30 / 40 = 0.75 s.
  Seconds(0.76f);
  EXPECT_FLOAT_EQ(bar->delayedHpFill->FillAmount(), 0.85f);
}

TEST_F(OverheadBar, TheLastBotHitStaysOnTheScreen) {
  bot->Object().transform.SetPosition({-200.0f, 0.0f, 0.0f});  // far off to the left
  if (bot->rigidbody) bot->rigidbody->MovePosition({-200.0f, 0.0f, 0.0f});
  Frames(2);
  EXPECT_LT(bar->Object().transform.Position().x, 0.0f);  // follows it off the screen
  // This reference alone switches the clamp on; clearing it below lets the bar leave the screen
  // again.
  PlayerManager::instance->lastEnemyHit = bot;
  Frames(1);
  EXPECT_NEAR(bar->Object().transform.Position().x, 80.0f, 1e-3f);  // rests on the left edge
  PlayerManager::instance->lastEnemyHit = nullptr;
  Frames(1);
  EXPECT_LT(bar->Object().transform.Position().x, 0.0f);
}

// A run that draws no canvas leaves the bar where it is; once the canvas is drawn it follows again.
TEST_F(OverheadBar, IsPlacedOnlyWhileTheCanvasIsDrawn) {
  Frames(1);
  const engine::Vec3 placed = bar->Object().transform.Position();
  world->System<engine::CanvasSystem>().SetBuildsGeometry(false);
  bot->Object().transform.SetPosition({-200.0f, 0.0f, 0.0f});
  if (bot->rigidbody) bot->rigidbody->MovePosition({-200.0f, 0.0f, 0.0f});
  Frames(2);
  EXPECT_EQ(bar->Object().transform.Position(), placed);
  world->System<engine::CanvasSystem>().SetBuildsGeometry(true);
  Frames(1);
  EXPECT_LT(bar->Object().transform.Position().x, 0.0f);
}

TEST_F(OverheadBar, TheClampHoldsEachMarginWhereverTheBotIsOutOfView) {
  PlayerManager::instance->lastEnemyHit = bot;
  const engine::Vec3 home = bot->Object().transform.Position();
  struct Case {
    const char* where;
    engine::Vec3 at;
    float x, y;  // < 0: that coordinate follows the bot inside the screen
  } const cases[] = {
      {"far left", {-200.0f, 0.0f, home.z}, 80.0f, -1.0f},
      {"far right", {200.0f, 0.0f, home.z}, 1280.0f - 80.0f, -1.0f},
      {"far ahead, off the top", {home.x, 0.0f, 90.0f}, -1.0f, 720.0f - 30.0f},
      {"just below the view", {home.x, 0.0f, -13.0f}, -1.0f, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    bot->Object().transform.SetPosition(c.at);
    if (bot->rigidbody) bot->rigidbody->MovePosition(c.at);
    Frames(2);
    const engine::Vec3 p = bar->Object().transform.Position();
    if (c.x >= 0.0f) {
      EXPECT_NEAR(p.x, c.x, 1e-3f);
    }
    if (c.y >= 0.0f) {
      EXPECT_NEAR(p.y, c.y, 1e-3f);
    }
    // The bounds hold in every case, so the coordinate without an exact expectation is checked
    // too.
    EXPECT_GE(p.x, 80.0f - 1e-3f);
    EXPECT_LE(p.x, 1200.0f + 1e-3f);
    EXPECT_GE(p.y, 10.0f - 1e-3f);
    EXPECT_LE(p.y, 690.0f + 1e-3f);
  }
}

TEST_F(OverheadBar, HitsCloseTogetherShowAsOneSummedDamageNumber) {
  bar->damageText = &world->CreateObject("damage", &bar->Object()).AddComponent<engine::Label>();
  bot->characterHUD = bar;
  // Health far above the 40 points taken over both cases keeps the bot alive throughout.
  bot->currentHp = 1000.0f;
  bot->bonusHp = 1000;
  PlayerManager& player = *PlayerManager::instance;
  struct Case {
    const char* what;
    std::vector<float> gaps;  // seconds before each hit of 5 (10 taken, doubled)
    const char* shown;
  } const cases[] = {
      {"a lone hit", {0.0f}, "10"},
      {"three hits within a tenth of a second each", {0.0f, 0.05f, 0.05f}, "30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's number, which would otherwise fail the check for an empty label.
    bar->damageText->SetText("");
    for (float gap : c.gaps) {
      Seconds(gap);
      bot->TakeDamage(5.0f, &player);
    }
    EXPECT_EQ(bar->damageText->Text(), "") << "nothing shows while the burst goes on";
    Seconds(0.2f);
    EXPECT_EQ(bar->damageText->Text(), c.shown);
    // A pause longer than the burst window, so the next case starts a new sum: 30, not 40.
    Seconds(0.5f);
  }
}

TEST_F(OverheadBar, RankingRowsShowLevelsFromOneAndMoveToTheirRank) {
  // A bot's level rise past the others moves its row up through the match.
  RankingItem& row = *bot->rankingItem.As<RankingItem>();
  for (int i = 0; i < 5; ++i) bot->LevelUp();
  EXPECT_EQ(row.levelText->Text(), std::to_string(bot->level + 1));
  EXPECT_EQ(row.index, 0);
  EXPECT_EQ(row.Object().Parent()->Children().front().get(), &row.Object()) << "the top row";
  // The player's row is the green one.
  RankingItem& mine = *PlayerManager::instance->rankingItem.As<RankingItem>();
  EXPECT_EQ(mine.nameText->Color(), engine::Vec4(0.0f, 1.0f, 0.0f, 1.0f));

  mine.UpdateScore(0);
  EXPECT_EQ(mine.levelText->Text(), "1");
  mine.UpdateScore(6);
  EXPECT_EQ(mine.levelText->Text(), "7");
  mine.UpdatePosition(0);
  EXPECT_EQ(mine.index, 0);
  EXPECT_EQ(mine.Object().Parent()->Children().front().get(), &mine.Object()) << "moved to the top";
}
