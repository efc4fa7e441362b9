#include "services/advertisement_manager.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

#include "engine/core/json_reader.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "services/advertising.h"
#include "services/advertising_system.h"

engine::Ref<AdvertisementManager> AdvertisementManager::instance;

namespace {

constexpr size_t kSdkKeyLength = 86;
constexpr size_t kAdUnitIdLength = 16;

bool IsKeyCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }
bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The problems never quote the values: they are secrets of the build.
std::string ReadSdkKey(const engine::JsonReader& settings) {
  const engine::JsonReader key = settings.Member("sdkKey");
  // Checked before String(), whose refusal would quote the value.
  if (!key.Value().is_string()) key.Fail("must be 86 letters, digits, '-' or '_'");
  const std::string text = key.String();
  if (text.size() != kSdkKeyLength || !std::all_of(text.begin(), text.end(), IsKeyCharacter))
    key.Fail("must be 86 letters, digits, '-' or '_'");
  return text;
}

std::string ReadAdUnitId(const engine::JsonReader& settings) {
  const engine::JsonReader id = settings.Member("rewardedAdUnitId");
  if (!id.Value().is_string()) id.Fail("must be 16 lower-case hexadecimal digits");
  const std::string text = id.String();
  if (text.size() != kAdUnitIdLength || !std::all_of(text.begin(), text.end(), IsLowerHex))
    id.Fail("must be 16 lower-case hexadecimal digits");
  return text;
}

}  // namespace

AdvertisingSettings AdvertisingSettings::Parse(std::string_view text, const std::string& file) {
  const nlohmann::json document = engine::ParseAuthoredJson(text, file, engine::QuotedText::kWithheld);
  const engine::JsonReader settings(document, file);
  settings.Object().CheckMembers({"sdkKey", "rewardedAdUnitId"});
  AdvertisingSettings out;
  out.sdkKey = ReadSdkKey(settings);
  out.rewardedAdUnitId = ReadAdUnitId(settings);
  return out;
}

float AdvertisementManager::RetryDelaySeconds(int32_t failures) {
  // 2^6 is the cap; shifting only below it keeps the power in range for any count.
  constexpr int32_t kCapExponent = 6;
  const int32_t exponent = std::clamp(failures, 1, kCapExponent);
  return std::min(static_cast<float>(1 << exponent), kMaxRetryDelaySeconds);
}

void AdvertisementManager::OnCreate() {
  instance = this;
  const engine::Resources& resources = GetWorld().System<engine::Platform>().GetResources();
  const std::string file = kSettingsResource;
  const std::optional<std::string> text = resources.LoadText(file);
  if (!text) throw engine::AuthoringError(file, "", "missing");
  AdvertisingSettings settings = AdvertisingSettings::Parse(*text, file);
  sdkKey_ = std::move(settings.sdkKey);
  rewardedAdUnitId = std::move(settings.rewardedAdUnitId);

  Advertising& ads = Ads();
  engine::Ref<AdvertisementManager> self(*this);
  ads.SubscribeInitialized([self] {
    if (AdvertisementManager* manager = self.Get()) manager->OnInitialized();
  });
  ads.SetSdkKey(sdkKey_);
  ads.Initialize();
}

void AdvertisementManager::OnRemove() {
  if (instance.Get() == this) instance = nullptr;
}

Advertising& AdvertisementManager::Ads() const { return GetWorld().System<AdvertisingSystem>().Ads(); }

void AdvertisementManager::OnInitialized() {
  engine::Ref<AdvertisementManager> self(*this);
  RewardedAdHandlers handlers;
  handlers.loaded = [self](const std::string&) {
    if (AdvertisementManager* manager = self.Get()) manager->retryAttempt = 0;
  };
  handlers.loadFailed = [self](const std::string&, int) {
    if (AdvertisementManager* manager = self.Get()) manager->OnLoadFailed();
  };
  handlers.displayFailed = [self](const std::string&, int) {
    if (AdvertisementManager* manager = self.Get()) manager->LoadRewardedAd();
  };
  handlers.displayed = [](const std::string&) {};
  handlers.clicked = [](const std::string&) {};
  handlers.hidden = [self](const std::string&) {
    if (AdvertisementManager* manager = self.Get()) manager->LoadRewardedAd();
  };
  handlers.rewardReceived = [self](const std::string&, const std::string&, int) {
    if (AdvertisementManager* manager = self.Get()) manager->OnRewardReceived();
  };
  Ads().SubscribeRewarded(std::move(handlers));
  LoadRewardedAd();
}

void AdvertisementManager::OnLoadFailed() {
  if (retryAttempt < std::numeric_limits<int32_t>::max()) ++retryAttempt;
  CallLater(&AdvertisementManager::LoadRewardedAd, RetryDelaySeconds(retryAttempt));
}

void AdvertisementManager::OnRewardReceived() {
  // Cleared before paying: a second reward notice for the same ad finds nobody to pay.
  const int32_t type = rewardedType;
  rewardedType = kNoReward;
  if (type != kMenuReward && type != kGameOverReward) return;
  const RewardReceiver& receiver = receivers_[static_cast<size_t>(type)];
  if (receiver.target && receiver.collect) receiver.collect();
}

bool AdvertisementManager::IsRewardedReady() const { return Ads().IsRewardedAdReady(rewardedAdUnitId); }

void AdvertisementManager::ShowRewardedAd(int32_t type) {
  if (!IsRewardedReady()) return;
  rewardedType = type;
  Ads().ShowRewardedAd(rewardedAdUnitId);
}

void AdvertisementManager::LoadRewardedAd() {
  if (!IsRewardedReady()) Ads().LoadRewardedAd(rewardedAdUnitId);
}

void AdvertisementManager::SetRewardReceiver(int32_t type, engine::Ref<engine::Component> receiver,
                                             std::function<void()> collect) {
  if (type != kMenuReward && type != kGameOverReward) return;
  receivers_[static_cast<size_t>(type)] = RewardReceiver{std::move(receiver), std::move(collect)};
}
