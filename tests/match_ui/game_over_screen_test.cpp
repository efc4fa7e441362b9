// The game-over screen's half of GUIManager, through the real start-up object (records, language
// table, rewarded ads on the local advertising layer) and a HUD controller whose labels are plain
// objects: the count-ups, the account level's pulses, the bonus offer and its reward.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/animation_library.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"
#include "match_ui/game_over_manager.h"
#include "match_ui/gui_manager.h"
#include "services/advertisement_manager.h"
#include "services/advertising_system.h"
#include "services/local_advertising.h"
#include "tests/front_end/front_end_fixture.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class GameOverScreen : public test::FrontEndRun {
 protected:
  void SetUp() override {
    StartRun();
    Manager().LoadPlayerData();
    LanguageManager::instance->InitializeLanguage("english");
    auto& local = dynamic_cast<LocalAdvertising&>(world->System<AdvertisingSystem>().Ads());
    local.SetLoadSeconds(0.5f);
    local.SetAdSeconds(1.0f);
    ads = &startup->AddComponent<AdvertisementManager>();

    engine::GameObject& root = world->CreateObject("HUD");
    gui = &root.AddComponent<GUIManager>();
    gui->levelText = &NewLabel("HUD Level");
    gui->xpFill = &NewImage("HUD XP");
    gui->xpDelayedFill = &NewImage("HUD XP Delayed");
    gui->currentLevelText = &NewLabel("Account Level");
    gui->currentLevelText->Object().transform.SetLocalScale(engine::Vec3(0.5f, 0.5f, 1.0f));
    gui->currentXpFill = &NewImage("Account XP");
    gui->currentGoldText = &NewLabel("Gold");
    gui->currentRatingText = &NewLabel("Rating");
    gui->xpEarnedText = &NewLabel("XP Earned");
    gui->goldEarnedText = &NewLabel("Gold Earned");
    gui->ratingEarnedText = &NewLabel("Rating Earned");
    engine::GameObject& offer = world->CreateObject("Watch Ad");
    gui->watchAdObject = &offer;
    gui->rewardXpText = &NewLabel("Bonus XP", &offer);
    gui->rewardGoldText = &NewLabel("Bonus Gold", &offer);
    ads->SetRewardReceiver(AdvertisementManager::kGameOverReward, *gui, &GUIManager::AdRewardCollected);
  }

  engine::Label& NewLabel(const char* name, engine::GameObject* parent = nullptr) {
    return world->CreateObject(name, parent).AddComponent<engine::Label>();
  }
  engine::UiImage& NewImage(const char* name) {
    return world->CreateObject(name).AddComponent<engine::UiImage>();
  }
  LocalAdvertising& Local() {
    return dynamic_cast<LocalAdvertising&>(world->System<AdvertisingSystem>().Ads());
  }

  void Run(float seconds) {
    const double end = world->GetClock().NowPrecise() + seconds;
    while (world->GetClock().NowPrecise() + 1e-6 < end) world->RunFrame(kFrame);
  }
  // The game over as the match hands it over: the old values, then the record gains the results.
  void GameOver(int32_t level, int32_t xp, int32_t gold, int32_t rating, int32_t xpEarned, int32_t goldEarned,
                int32_t ratingEarned) {
    PlayerData& record = Manager().playerData;
    record.accountLevel = level;
    record.accountXp = xp;
    record.goldOwned = gold;
    record.rating = rating;
    gui->OnGameOver(level, xp, gold, rating, xpEarned, goldEarned, ratingEarned);
    record.UpdateRating(ratingEarned);
    record.GainXp(xpEarned);
    record.GainGold(goldEarned);
    Manager().SavePlayerData();
  }
  static std::string Text(const engine::Ref<engine::Label>& label) { return std::string(label->Text()); }
  float Fill() const { return gui->currentXpFill->FillAmount(); }
  float LevelScale() const { return gui->currentLevelText->Object().transform.LocalScale().x; }

  AdvertisementManager* ads = nullptr;
  GUIManager* gui = nullptr;
};

}  // namespace

TEST_F(GameOverScreen, FillsTheScreenAndCountsToTheRecordsValues) {
  const struct {
    int32_t xpEarned, goldEarned, ratingEarned;
    int32_t bonusXp, bonusGold;
    const char* ratingText;
    engine::Vec4 ratingColor;
  } cases[] = {
      {60, 40, -12, 100, 1000, "-12", {1, 0, 0, 1}},
      {400, 2400, 0, 400, 2400, "0", {1, 1, 1, 1}},
      {0, 0, 7, 100, 1000, "+7", {0, 1, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ratingText);
    GameOver(2, 2500, 300, 35, c.xpEarned, c.goldEarned, c.ratingEarned);
    EXPECT_EQ(gui->rewardedXpAmount, c.bonusXp);
    EXPECT_EQ(gui->rewardedGoldAmount, c.bonusGold);
    EXPECT_EQ(Text(gui->currentLevelText), "Level 3");
    EXPECT_NEAR(Fill(), 2500.0f / 3000.0f, 1e-5f);
    // The counts take their first step at once: at most one frame's share of the gain.
    EXPECT_NEAR(std::stoi(Text(gui->currentGoldText)), 300, c.goldEarned / 60 + 1);
    EXPECT_NEAR(std::stoi(Text(gui->currentRatingText)), 1035, 1);
    EXPECT_EQ(Text(gui->xpEarnedText), "+" + std::to_string(c.xpEarned));
    EXPECT_EQ(Text(gui->goldEarnedText), "+" + std::to_string(c.goldEarned));
    EXPECT_EQ(Text(gui->ratingEarnedText), c.ratingText);
    EXPECT_EQ(gui->ratingEarnedText->Color(), c.ratingColor);
    // The offer's labels show the bonus as soon as an ad is ready (at once for the later cases).
    EXPECT_EQ(Text(gui->rewardGoldText),
              "+" + std::to_string(ads->IsRewardedReady() ? c.bonusGold : c.goldEarned));
    EXPECT_EQ(Text(gui->levelText), "LVL 1");
    EXPECT_EQ(gui->currentLevel, 1);

    Run(4.2f);
    const PlayerData& record = Manager().playerData;
    EXPECT_EQ(Text(gui->currentGoldText), std::to_string(record.goldOwned))
        << "counted from the record's gold";
    EXPECT_EQ(Text(gui->currentRatingText), std::to_string(record.rating + 1000));
    EXPECT_EQ(Text(gui->currentLevelText), "Level " + std::to_string(record.accountLevel + 1));
    EXPECT_NEAR(Fill(),
                static_cast<float>(record.accountXp) / static_cast<float>((record.accountLevel + 1) * 1000),
                1e-3f);
  }
}

TEST_F(GameOverScreen, CountDownShowsEveryStepAndEndsOnTheTarget) {
  engine::Label& label = NewLabel("Count");
  gui->StartRoutine(gui->SlowIncreaseCoroutine(&label, 1035, -12, 1.0f, false));
  std::vector<int> shown{std::stoi(std::string(label.Text()))};
  for (int i = 0; i < 70; ++i) {
    world->RunFrame(kFrame);
    shown.push_back(std::stoi(std::string(label.Text())));
  }
  EXPECT_EQ(shown.front(), 1035);
  EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend())) << "never counts back up";
  EXPECT_GT(std::count_if(shown.begin(), shown.end(), [](int v) { return v < 1035 && v > 1023; }), 30);
  EXPECT_EQ(shown.back(), 1023);
  // At the target by 1 s (60 frames), and not long before.
  EXPECT_EQ(shown[61], 1023);
  EXPECT_NE(shown[50], 1023);
}

// Level 2 (shown 3) with 2500 of 3000, gaining 1000 over 3 s after a second's wait.
TEST_F(GameOverScreen, ProgressCrossesALevelWithAPulse) {
  GameOver(2, 2500, 0, 0, 1000, 0, 0);
  Run(0.95f);
  EXPECT_NEAR(Fill(), 2500.0f / 3000.0f, 1e-5f);
  EXPECT_EQ(Text(gui->currentLevelText), "Level 3");
  Run(1.5f);  // 2.45 s: 483 added
  EXPECT_EQ(Text(gui->currentLevelText), "Level 3");
  EXPECT_EQ(LevelScale(), 0.5f);
  float largest = 0.5f;
  double levelUpAt = -1.0;
  for (int i = 0; i < 30; ++i) {
    world->RunFrame(kFrame);
    if (levelUpAt < 0 && Text(gui->currentLevelText) == "Level 4") levelUpAt = world->GetClock().NowPrecise();
    largest = std::max(largest, LevelScale());
  }
  ASSERT_GT(levelUpAt, 0.0);
  EXPECT_NEAR(levelUpAt, 2.5, 2 * kFrame);
  EXPECT_NEAR(largest, 0.6f, 1e-4f);
  Run(1.2f);
  EXPECT_NEAR(Fill(), 0.125f, 1e-3f);
  EXPECT_EQ(LevelScale(), 0.5f) << "the pulse is over";
}

// Two level-ups 0.33 s apart: the second pulse starts over from half size.
TEST_F(GameOverScreen, ASecondLevelUpRestartsThePulse) {
  gui->StartRoutine(gui->UpdateXpAndLevelCoroutine(0, 990, 3010, 0.5f, false));
  std::vector<float> scales;
  std::vector<std::string> levels;
  for (int i = 0; i < 60; ++i) {
    world->RunFrame(kFrame);
    scales.push_back(LevelScale());
    levels.push_back(Text(gui->currentLevelText));
  }
  const auto second = std::find(levels.begin(), levels.end(), "Level 3");
  ASSERT_NE(second, levels.end());
  const size_t at = static_cast<size_t>(second - levels.begin());
  ASSERT_GE(at, 2u);
  EXPECT_LT(scales[at - 1], 0.6f) << "the first pulse was shrinking";
  EXPECT_LT(scales[at], scales[at - 1]) << "the second starts over from 0.5";
  EXPECT_NEAR(scales[at], 0.5f * (1.0f + kFrame), 1e-4f);
  EXPECT_NEAR(*std::max_element(scales.begin() + static_cast<long>(at), scales.end()), 0.6f, 1e-4f);
  EXPECT_NEAR(Fill(), 1000.0f / 3000.0f, 1e-3f);  // 4000 in all: 1000 and 2000 crossed, 1000 of 3000
}

// The offer follows the ad's readiness; a press hides it for good; a watched ad pays the bonus
// once, counted from the record's values and saved; an ad closed early pays nothing.
TEST_F(GameOverScreen, BonusOfferPaysOnceWhenTheAdIsWatched) {
  for (const bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "closed early");
    GameOver(0, 200, 5000, 10, 300, 40, 5);  // the record now holds 500 xp and 5040 gold
    world->RunFrame(kFrame);
    EXPECT_EQ(gui->watchAdObject->ActiveSelf(), ads->IsRewardedReady());
    Run(1.5f);
    ASSERT_TRUE(ads->IsRewardedReady());
    EXPECT_TRUE(gui->isAdReady);
    EXPECT_TRUE(gui->watchAdObject->ActiveSelf());
    EXPECT_EQ(Text(gui->rewardGoldText), "+1000");
    EXPECT_EQ(Text(gui->rewardXpText), "+300");

    gui->OnWatchAdPressed();
    EXPECT_FALSE(gui->watchAdObject->ActiveSelf());
    ASSERT_TRUE(Local().IsShowing());
    Run(watched ? 1.2f : 0.4f);
    Local().Close();
    Run(0.1f);
    const PlayerData& record = Manager().playerData;
    EXPECT_EQ(record.goldOwned, watched ? 6040 : 5040);
    EXPECT_EQ(record.accountXp, watched ? 800 : 500);
    EXPECT_EQ(Store().Read("playerData").value, record.ToJson()) << "saved";
    EXPECT_EQ(Text(gui->goldEarnedText), watched ? "+1000" : "+40");
    Run(4.0f);  // another ad is ready by now: the offer stays hidden on this screen
    ASSERT_TRUE(ads->IsRewardedReady());
    EXPECT_FALSE(gui->watchAdObject->ActiveSelf());
    EXPECT_EQ(Text(gui->currentGoldText), std::to_string(record.goldOwned))
        << "counted from the record's gold";
    EXPECT_NEAR(Fill(), static_cast<float>(record.accountXp) / 1000.0f, 1e-3f);
  }
}

TEST_F(GameOverScreen, PressWithoutAReadyAdShowsNothingAndTheOfferStaysHidden) {
  Local().SetLoadsFail(true);
  GameOver(0, 0, 0, 0, 10, 10, 1);
  Run(1.0f);
  gui->OnWatchAdPressed();
  EXPECT_FALSE(Local().IsShowing());
  EXPECT_EQ(ads->rewardedType, AdvertisementManager::kNoReward);
  Local().SetLoadsFail(false);
  Run(6.0f);
  ASSERT_TRUE(ads->IsRewardedReady());
  EXPECT_FALSE(gui->watchAdObject->ActiveSelf());
}

TEST_F(GameOverScreen, PlayingAgainStopsTheOffer) {
  GameOver(0, 0, 0, 0, 10, 10, 1);
  Run(1.5f);
  ASSERT_TRUE(gui->watchAdObject->ActiveSelf());
  gui->OnPlayPressed();
  EXPECT_FALSE(gui->watchAdObject->ActiveSelf());
  EXPECT_EQ(gui->rewardedAdCoroutine, 0u);
  Run(2.0f);
  EXPECT_FALSE(gui->watchAdObject->ActiveSelf());
}

// The game-over model's idle starts over when the screen's animation raises CharacterActivated,
// for the model standing in the container now (a new one after every game over).
TEST_F(GameOverScreen, ActivationRestartsTheModelsIdle) {
  auto controller = world->System<engine::AnimationLibrary>().Controller("Animations/menu_model.json");
  engine::GameObject& container = world->CreateObject("Game Over Character Container");
  engine::GameObject& screen = world->CreateObject("Game Over Screen");
  GameOverManager& manager = screen.AddComponent<GameOverManager>();
  manager.characterContainer = &container;
  for (int model = 0; model < 2; ++model) {
    SCOPED_TRACE(model);
    engine::GameObject& figure = world->CreateObject("Model", &container);
    engine::Animator& animator = figure.AddComponent<engine::Animator>(controller);
    animator.SetTrigger("StartUI");
    Run(0.2f);
    ASSERT_TRUE(animator.IsInState("Celebrate"));
    animator.SetTrigger("StartUI");  // pending: without a reset it would start the celebration over
    EXPECT_EQ(screen.SendOperation("CharacterActivated"), 1);
    Run(0.1f);
    EXPECT_TRUE(animator.IsInState("Idle"));
    EXPECT_NEAR(animator.NormalizedTime(), 0.1f / 1.6f, 0.02f);
    world->Remove(figure);
    world->RunFrame(kFrame);
  }
}
