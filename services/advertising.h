#pragma once
// Advertising: what the game asks of the platform's advertising SDK, shaped the way such SDKs work,
// so that a real one can be put behind it without touching the game:
//
//   SetSdkKey, SubscribeInitialized, Initialize       once, at start-up
//   SubscribeRewarded                                  after the initialised notice
//   IsRewardedAdReady / LoadRewardedAd / ShowRewardedAd   per ad unit, as often as needed
//
// Every notice arrives on the main thread and never inside the call that caused it: a backend hands
// each notice to the AdvertisingSystem, which delivers it at the start of a later frame. The SDK
// guarantees that the reward notice comes only for an ad watched far enough to earn it, and that
// the hidden notice comes after every ad that was shown, rewarded or not.

#include <functional>
#include <string>

struct RewardedAdHandlers {
  std::function<void(const std::string& adUnitId)> loaded;
  std::function<void(const std::string& adUnitId, int errorCode)> loadFailed;
  std::function<void(const std::string& adUnitId, int errorCode)> displayFailed;
  std::function<void(const std::string& adUnitId)> displayed;
  std::function<void(const std::string& adUnitId)> clicked;
  // The ad was closed.
  std::function<void(const std::string& adUnitId)> hidden;
  std::function<void(const std::string& adUnitId, const std::string& rewardLabel, int amount)> rewardReceived;
};

class Advertising {
 public:
  Advertising() = default;
  virtual ~Advertising() = default;
  Advertising(const Advertising&) = delete;
  Advertising& operator=(const Advertising&) = delete;

  virtual void SetSdkKey(const std::string& sdkKey) = 0;
  // Adds a handler of the initialised notice; handlers stay for the run.
  virtual void SubscribeInitialized(std::function<void()> handler) = 0;
  // Starts initialisation, with no ad unit list; the initialised notice follows on a later frame.
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;

  // Adds a set of rewarded-ad handlers (an empty member is not called); they stay for the run.
  virtual void SubscribeRewarded(RewardedAdHandlers handlers) = 0;
  // Whether a loaded rewarded ad waits for `adUnitId`. False before initialisation.
  virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  // Asks for an ad of `adUnitId`; loaded or load failed follows. Ignored before initialisation.
  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  // Shows the ready ad of `adUnitId`; without one the display-failed notice follows.
  virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

  // Called once a frame, on the main thread, in the input step, with the frame's real seconds
  // (the game's time scale does not hold an ad). For backends that run inside the game's loop.
  virtual void OnFrame(float /*realSeconds*/) {}
};
