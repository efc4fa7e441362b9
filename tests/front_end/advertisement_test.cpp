// Rewarded ads: AdvertisementManager over the local advertising layer (loads after a delay, the
// advert with its countdown and close button) and over a scripted SDK whose notices the test sends
// itself (repeated and stray notices).

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/ui_rect.h"
#include "services/advertisement_manager.h"
#include "services/advertising_system.h"
#include "services/local_advertising.h"
#include "tests/front_end/front_end_fixture.h"

namespace {

constexpr float kFrame = 0.05f;
constexpr float kLoadSeconds = 0.1f;
constexpr float kAdSeconds = 1.0f;

// Stands for a screen that collects a reward.
class Collector : public engine::Component {
 public:
  void Collect() { ++paid; }
  int paid = 0;
};

class Ads : public test::FrontEndRun {
 protected:
  void SetUp() override { StartRun(); }

  // Creates the manager on the start-up object, as the game does; `backend` replaces the local one.
  AdvertisementManager& Create(std::unique_ptr<Advertising> backend = nullptr) {
    AdvertisingSystem& system = world->System<AdvertisingSystem>();
    if (backend) system.SetBackend(std::move(backend));
    if (auto* local = dynamic_cast<LocalAdvertising*>(&system.Ads())) {
      local->SetLoadSeconds(kLoadSeconds);
      local->SetAdSeconds(kAdSeconds);
    }
    AdvertisementManager& manager = startup->AddComponent<AdvertisementManager>();
    menu = &world->CreateObject("Menu").AddComponent<Collector>();
    gameOver = &world->CreateObject("Game Over").AddComponent<Collector>();
    manager.SetRewardReceiver(AdvertisementManager::kMenuReward, *menu, &Collector::Collect);
    manager.SetRewardReceiver(AdvertisementManager::kGameOverReward, *gameOver, &Collector::Collect);
    return manager;
  }
  LocalAdvertising& Local() {
    return dynamic_cast<LocalAdvertising&>(world->System<AdvertisingSystem>().Ads());
  }
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) world->RunFrame(kFrame);
  }
  // Runs frames until an ad is ready (at most `seconds`); returns whether one is.
  bool RunUntilReady(AdvertisementManager& manager, float seconds = 2.0f) {
    for (float t = 0.0f; t < seconds && !manager.IsRewardedReady(); t += kFrame) world->RunFrame(kFrame);
    return manager.IsRewardedReady();
  }

  Collector* menu = nullptr;
  Collector* gameOver = nullptr;
};

TEST_F(Ads, InitialisesWithTheSettingsAndKeepsOneAdLoaded) {
  AdvertisementManager& manager = Create();
  EXPECT_EQ(AdvertisementManager::instance.Get(), &manager);
  EXPECT_EQ(Local().SdkKey().size(), 86u);
  EXPECT_EQ(manager.rewardedAdUnitId.size(), 16u);
  EXPECT_FALSE(manager.IsRewardedReady());  // the SDK initialises on a later frame
  manager.ShowRewardedAd(1);
  EXPECT_FALSE(Local().IsShowing());
  EXPECT_EQ(manager.rewardedType, AdvertisementManager::kNoReward);

  ASSERT_TRUE(RunUntilReady(manager));
  EXPECT_EQ(Local().LoadRequestCount(), 1);
  manager.LoadRewardedAd();  // one is ready: no new request
  EXPECT_EQ(Local().LoadRequestCount(), 1);
}

TEST(AdRetryDelay, DoublesFromTwoSecondsAndStopsAtSixtyFour) {
  const struct {
    int32_t failures;
    float seconds;
  } cases[] = {{1, 2.0f},  {2, 4.0f},   {3, 8.0f},   {4, 16.0f},  {5, 32.0f},    {6, 64.0f},
               {7, 64.0f}, {11, 64.0f}, {31, 64.0f}, {32, 64.0f}, {1000, 64.0f}, {INT32_MAX, 64.0f}};
  for (const auto& c : cases)
    EXPECT_EQ(AdvertisementManager::RetryDelaySeconds(c.failures), c.seconds) << c.failures;
}

// Failed loads are tried again 2, 4 and 8 s after each failure; a load resets the run, so the next
// failure waits 2 s again; a long run of failures waits 64 s.
TEST_F(Ads, FailedLoadsBackOffAndALoadResetsTheBackOff) {
  AdvertisementManager& manager = Create();
  Local().SetLoadsFail(true);
  std::vector<float> failedAt, requestedAt;
  RewardedAdHandlers watcher;
  watcher.loadFailed = [&](const std::string&, int) { failedAt.push_back(world->Now()); };
  Local().SubscribeRewarded(std::move(watcher));
  int requests = 0;
  auto runWatching = [&](float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) {
      world->RunFrame(kFrame);
      if (Local().LoadRequestCount() != requests) {
        requests = Local().LoadRequestCount();
        requestedAt.push_back(world->Now());
      }
    }
  };
  runWatching(16.0f);
  ASSERT_GE(failedAt.size(), 3u);
  ASSERT_GE(requestedAt.size(), 4u);
  EXPECT_EQ(manager.retryAttempt, static_cast<int32_t>(failedAt.size()));
  const float expected[] = {2.0f, 4.0f, 8.0f};
  for (size_t i = 0; i < 3; ++i) {
    const float wait = requestedAt[i + 1] - failedAt[i];
    EXPECT_GE(wait, expected[i] - 1e-3f) << i;
    EXPECT_LE(wait, expected[i] + kFrame + 1e-3f) << i;
  }

  Local().SetLoadsFail(false);
  ASSERT_TRUE(RunUntilReady(manager, 20.0f));
  world->RunFrame(kFrame);  // the loaded notice
  EXPECT_EQ(manager.retryAttempt, 0);

  // Use the ad up, fail the next load: 2 s again.
  Local().SetLoadsFail(true);
  manager.ShowRewardedAd(0);
  Local().Close();
  failedAt.clear();
  requestedAt.clear();
  runWatching(3.0f);
  ASSERT_GE(failedAt.size(), 1u);
  ASSERT_GE(requestedAt.size(), 2u);
  EXPECT_NEAR(requestedAt[1] - failedAt[0], 2.0f, kFrame + 1e-3f);

  // Deep into a run of failures the wait stays at 64 s.
  manager.retryAttempt = 30;
  failedAt.clear();
  requestedAt.clear();
  runWatching(70.0f);
  ASSERT_GE(failedAt.size(), 1u);
  ASSERT_GE(requestedAt.size(), 2u);
  EXPECT_NEAR(requestedAt[1] - failedAt[0], 64.0f, kFrame + 1e-3f);
}

// An advert watched to its end pays the screen that asked, once; one closed early pays nothing.
// Either way a new ad is loaded after it.
TEST_F(Ads, RewardGoesToTheScreenThatAskedOnlyWhenWatchedToTheEnd) {
  const struct {
    int32_t type;
    bool watchToEnd;
    int menuPaid;
    int gameOverPaid;
  } cases[] = {{0, true, 1, 0}, {1, true, 0, 1}, {1, false, 0, 0}, {0, false, 0, 0}};
  AdvertisementManager& manager = Create();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << (c.watchToEnd ? ", watched" : ", closed early"));
    menu->paid = gameOver->paid = 0;
    ASSERT_TRUE(RunUntilReady(manager));
    manager.ShowRewardedAd(c.type);
    EXPECT_EQ(manager.rewardedType, c.type);
    ASSERT_TRUE(Local().IsShowing());
    EXPECT_FALSE(manager.IsRewardedReady());  // the shown ad is used up
    Run(c.watchToEnd ? kAdSeconds + 2 * kFrame : kAdSeconds / 2);
    EXPECT_EQ(Local().RemainingSeconds() == 0.0f, c.watchToEnd);
    Local().Close();
    Run(3 * kFrame);
    EXPECT_EQ(menu->paid, c.menuPaid);
    EXPECT_EQ(gameOver->paid, c.gameOverPaid);
    EXPECT_TRUE(RunUntilReady(manager));  // the hidden notice loaded the next one
  }
  EXPECT_EQ(Local().LoadRequestCount(), 5);
}

// The advert closes by a press on its close button, by Enter (its button holds the focus) or Escape.
TEST_F(Ads, AdvertClosesByPointerEnterOrEscape) {
  AdvertisementManager& manager = Create();
  world->System<engine::InputSystem>();
  world->System<engine::CanvasSystem>();
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    ASSERT_TRUE(RunUntilReady(manager));
    manager.ShowRewardedAd(1);
    Run(2 * kFrame);
    ASSERT_TRUE(Local().IsShowing());
    engine::InputSystem& input = world->System<engine::InputSystem>();
    if (way == 0) {
      engine::Vec2 corners[4];
      Local().CloseButton()->Rect()->ScreenCorners(corners);
      const engine::Vec2 centre = (corners[0] + corners[2]) * 0.5f;
      EXPECT_EQ(world->System<engine::CanvasSystem>().SelectableAt(centre), Local().CloseButton());
      input.InjectPointerDown(engine::InputSystem::kMouseTouchId, centre);
      world->RunFrame(kFrame);
      input.InjectPointerUp(engine::InputSystem::kMouseTouchId, centre);
    } else {
      const engine::Key key = way == 1 ? engine::Key::kReturn : engine::Key::kEscape;
      input.InjectKey(key, true);
      world->RunFrame(kFrame);
      input.InjectKey(key, false);
    }
    world->RunFrame(kFrame);
    EXPECT_FALSE(Local().IsShowing());
    Run(2 * kFrame);
    EXPECT_EQ(gameOver->paid, 0);
  }
}

// An SDK whose notices the test raises by hand.
class ScriptedAds : public Advertising {
 public:
  void SetSdkKey(const std::string&) override {}
  void SubscribeInitialized(std::function<void()> handler) override {
    initialized.push_back(std::move(handler));
  }
  void Initialize() override {}
  bool IsInitialized() const override { return true; }
  void SubscribeRewarded(RewardedAdHandlers h) override { handlers.push_back(std::move(h)); }
  bool IsRewardedAdReady(const std::string&) const override { return ready; }
  void LoadRewardedAd(const std::string&) override { ++loads; }
  void ShowRewardedAd(const std::string&) override {
    ready = false;
    ++shows;
  }
  void RaiseInitialized() {
    for (auto& h : initialized) h();
  }
  void RaiseReward() {
    for (auto& h : handlers) h.rewardReceived("unit", "Reward", 1);
  }

  std::vector<std::function<void()>> initialized;
  std::vector<RewardedAdHandlers> handlers;
  bool ready = false;
  int loads = 0;
  int shows = 0;
};

TEST_F(Ads, ARepeatedRewardNoticePaysOnce) {
  auto owned = std::make_unique<ScriptedAds>();
  ScriptedAds& sdk = *owned;
  AdvertisementManager& manager = Create(std::move(owned));
  sdk.RaiseInitialized();
  ASSERT_EQ(sdk.handlers.size(), 1u);
  EXPECT_EQ(sdk.loads, 1);

  sdk.RaiseReward();  // no ad was shown: nobody asked
  EXPECT_EQ(menu->paid + gameOver->paid, 0);

  sdk.ready = true;
  manager.ShowRewardedAd(1);
  EXPECT_EQ(sdk.shows, 1);
  sdk.RaiseReward();
  sdk.RaiseReward();
  EXPECT_EQ(gameOver->paid, 1);
  EXPECT_EQ(menu->paid, 0);
  EXPECT_EQ(manager.rewardedType, AdvertisementManager::kNoReward);
}

TEST_F(Ads, ARewardForAScreenThatHasGonePaysNothing) {
  auto owned = std::make_unique<ScriptedAds>();
  ScriptedAds& sdk = *owned;
  AdvertisementManager& manager = Create(std::move(owned));
  sdk.RaiseInitialized();
  sdk.ready = true;
  manager.ShowRewardedAd(1);
  world->Remove(gameOver->Object());  // the arena is left while the ad plays
  world->RunFrame(kFrame);
  sdk.RaiseReward();
  EXPECT_EQ(menu->paid, 0);
  EXPECT_EQ(manager.rewardedType, AdvertisementManager::kNoReward);
}

}  // namespace
