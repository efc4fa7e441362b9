#pragma once
// AdvertisementManager: the game's side of rewarded video ads. It initialises the advertising SDK
// (services/advertising.h) when it is created, keeps one rewarded ad loaded, retrying failed loads
// after a growing delay, shows an ad on request and sends the reward to the screen that asked for
// it. It sits on the persistent start-up object: exactly one lives for the whole run.
//
// Who asked is `rewardedType`: 0 the main menu's gold button, 1 the game-over bonus. Each screen
// registers the operation that collects its reward with SetRewardReceiver; a reward is paid at
// most once per shown ad, and not at all when the screen that asked has gone.
//
// The SDK key and `rewardedAdUnitId` come from the settings file kSettingsResource under assets/;
// neither is ever logged or shown.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"

class Advertising;

// The settings file's content: {"sdkKey": 86 letters, digits, '-' or '_', "rewardedAdUnitId": 16
// lower-case hexadecimal digits}, nothing else.
struct AdvertisingSettings {
  std::string sdkKey;
  std::string rewardedAdUnitId;

  // Throws engine::AuthoringError naming `file` and the entry for any fault; its message never
  // quotes a value.
  static AdvertisingSettings Parse(std::string_view text, const std::string& file);
};

class AdvertisementManager : public engine::Component {
 public:
  static constexpr const char* kSettingsResource = "Advertising/advertising.json";
  static constexpr int32_t kMenuReward = 0;
  static constexpr int32_t kGameOverReward = 1;
  // rewardedType when no shown ad waits for its reward.
  static constexpr int32_t kNoReward = -1;
  // A run of failed loads waits 2, 4, 8, ... seconds before the next try, never more than this.
  static constexpr float kMaxRetryDelaySeconds = 64.0f;

  static engine::Ref<AdvertisementManager> instance;

  int32_t rewardedType = kNoReward;
  std::string rewardedAdUnitId;
  int32_t retryAttempt = 0;  // consecutive failed loads; 0 after a load

  // Whether the SDK holds a loaded rewarded ad for rewardedAdUnitId.
  bool IsRewardedReady() const;
  // With an ad ready: notes who asked (`type` 0 or 1) and shows it. Otherwise nothing happens.
  void ShowRewardedAd(int32_t type);
  // Asks the SDK for an ad unless one is ready.
  void LoadRewardedAd();

  // The operation that collects the reward of ads shown with `type`. It is called only while
  // `receiver` exists. A later registration for the same type replaces the earlier one.
  template <class T>
  void SetRewardReceiver(int32_t type, T& receiver, void (T::*collect)()) {
    T* target = &receiver;
    SetRewardReceiver(type, engine::Ref<engine::Component>(receiver),
                      [target, collect] { (target->*collect)(); });
  }
  void SetRewardReceiver(int32_t type, engine::Ref<engine::Component> receiver,
                         std::function<void()> collect);

  // Seconds before the next load after `failures` consecutive failed loads (1 or more): 2^failures,
  // at most kMaxRetryDelaySeconds.
  static float RetryDelaySeconds(int32_t failures);

  // Reads the settings and starts the SDK's initialisation. A missing or faulty settings file is an
  // authoring fault (engine::AuthoringError naming the file and the entry).
  void OnCreate() override;
  void OnRemove() override;

 private:
  struct RewardReceiver {
    engine::Ref<engine::Component> target;
    std::function<void()> collect;
  };

  Advertising& Ads() const;
  void OnInitialized();
  void OnLoadFailed();
  void OnRewardReceived();

  std::string sdkKey_;
  std::array<RewardReceiver, 2> receivers_;
};
