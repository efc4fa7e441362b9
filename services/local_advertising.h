#pragma once
// LocalAdvertising: the advertising backend of a desktop build, with no network and no SDK. It
// "loads" an ad after a short delay of real time and shows it as a full-screen advert of its own on
// a canvas above everything else: a poster, a countdown and a close button. The reward notice comes
// only when the countdown has run out before the advert is closed; the hidden notice comes after
// every close. The advert keeps the keyboard focus on its close button, so Enter closes it; Escape
// and a gamepad's South or East close it too.
//
// SetLoadsFail makes every load fail (tests, and the --ads-fail flag), so the game's retry
// back-off can be watched.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "services/advertising.h"

namespace engine {
class Button;
class GameObject;
class Label;
}  // namespace engine

class AdvertisingSystem;

class LocalAdvertising : public Advertising {
 public:
  // Error codes of the notices, as an SDK numbers them.
  static constexpr int kNoFillError = 204;
  static constexpr int kNotReadyError = -5;
  static constexpr float kDefaultLoadSeconds = 1.0f;
  static constexpr float kDefaultAdSeconds = 5.0f;

  explicit LocalAdvertising(AdvertisingSystem& system);
  ~LocalAdvertising() override;

  void SetSdkKey(const std::string& sdkKey) override { sdkKey_ = sdkKey; }
  void SubscribeInitialized(std::function<void()> handler) override;
  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }
  void SubscribeRewarded(RewardedAdHandlers handlers) override;
  bool IsRewardedAdReady(const std::string& adUnitId) const override;
  void LoadRewardedAd(const std::string& adUnitId) override;
  void ShowRewardedAd(const std::string& adUnitId) override;
  void OnFrame(float realSeconds) override;

  // --- the local provider's own knobs ---
  void SetLoadsFail(bool fail) { loadsFail_ = fail; }
  // Real seconds from a load request to its answer, and an advert's length (both > 0).
  void SetLoadSeconds(float seconds);
  void SetAdSeconds(float seconds);

  // --- the advert on screen ---
  bool IsShowing() const { return showing_.active; }
  // Seconds left before the reward is earned; 0 once it is.
  float RemainingSeconds() const { return showing_.active ? showing_.remaining : 0.0f; }
  // The close button's press: ends the advert (as pressing it does).
  void Close();
  // A press on the poster.
  void ClickAd();
  engine::GameObject* AdvertObject() const { return advert_.Get(); }
  engine::Button* CloseButton() const { return closeButton_.Get(); }

  // --- what was asked, for tests ---
  const std::string& SdkKey() const { return sdkKey_; }
  int LoadRequestCount() const { return loadRequests_; }

 private:
  enum class Slot { kEmpty, kLoading, kReady };
  struct Unit {
    Slot slot = Slot::kEmpty;
    float loadLeft = 0.0f;
  };
  struct Showing {
    bool active = false;
    bool rewarded = false;
    float remaining = 0.0f;
    std::string adUnitId;
  };

  void BuildAdvert();
  void UpdateCountdown();
  template <class F>
  void Notify(F&& call);

  AdvertisingSystem& system_;
  std::string sdkKey_;
  std::vector<std::function<void()>> initializedHandlers_;
  std::vector<RewardedAdHandlers> rewardedHandlers_;
  std::map<std::string, Unit> units_;
  Showing showing_;
  bool initializing_ = false;
  bool initialized_ = false;
  bool loadsFail_ = false;
  float loadSeconds_ = kDefaultLoadSeconds;
  float adSeconds_ = kDefaultAdSeconds;
  int loadRequests_ = 0;
  int shownSecond_ = -1;
  bool southHeldBefore_ = false;
  bool eastHeldBefore_ = false;  // the whole second the countdown label shows
  engine::Ref<engine::GameObject> advert_;
  engine::Ref<engine::Label> countdownText_;
  engine::Ref<engine::Button> closeButton_;
  // Read by the advert's button bindings, which may outlive this backend when it is replaced.
  std::shared_ptr<LocalAdvertising*> self_;
};
