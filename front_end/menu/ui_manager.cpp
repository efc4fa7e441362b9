#include "front_end/menu/ui_manager.h"

// Contents: creation and start; the catalogue routine; showing items; the item panel; unlocking;
// tabs; the turntable; the map picker and the panels; naming; the rating window.

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"
#include "front_end/menu/language_button.h"
#include "front_end/menu/master_manager.h"
#include "front_end/menu/sound_manager.h"
#include "front_end/records/language_manager.h"
#include "front_end/records/save_load_manager.h"
#include "match/helper.h"
#include "match/match_vocabulary.h"
#include "match_ui/controls_window.h"
#include "match_ui/talent_button.h"
#include "services/advertisement_manager.h"
#include "services/game_service_manager.h"
#include "services/service_settings.h"

engine::Ref<UIManager> UIManager::instance;

namespace {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;

const Vec4 kDarkTab{100.0f / 255.0f, 100.0f / 255.0f, 100.0f / 255.0f, 1.0f};
const Vec4 kLightTab{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kLitStar = 1.0f;
constexpr float kDimStar = 0.3f;

PlayerData* Record() {
  SaveLoadManager* saves = SaveLoadManager::instance.Get();
  return saves ? &saves->playerData : nullptr;
}

void SaveRecord() {
  if (SaveLoadManager* saves = SaveLoadManager::instance.Get()) saves->SavePlayerData();
}

void SaveSettings() {
  if (SaveLoadManager* saves = SaveLoadManager::instance.Get()) saves->SaveSettingsData();
}

SoundManager* Sounds() { return SoundManager::instance.Get(); }

bool Holds(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// staticStrings[key], as the table holds it; a missing key reads as the table's missing text with
// its log line.
std::string StaticString(const std::string& key) {
  LanguageManager* languages = LanguageManager::instance.Get();
  if (!languages) return LanguageManager::kMissingText;
  return languages->GetString(key);
}

int32_t Wrap(int32_t index, int32_t count) {
  if (index < 0) return count - 1;
  if (index > count - 1) return 0;
  return index;
}

void Park(const engine::Ref<GameObject>& model, const engine::Ref<GameObject>& pool) {
  if (GameObject* object = model.Get()) {
    object->SetActive(false);
    object->SetParent(pool.Get());
  }
}

}  // namespace

// --- creation and start -------------------------------------------------------------------------

void UIManager::OnCreate() {
  instance = this;
  engine::Ref<UIManager> self(*this);
  LanguageButton::changeLanguage = [self](const std::string& id) {
    if (UIManager* menu = self.Get()) menu->ChangeLanguage(id);
  };
}

void UIManager::OnRemove() {
  if (instance.Get() == this) {
    instance = nullptr;
    LanguageButton::changeLanguage = nullptr;
  }
}

void UIManager::OnStart() {
  if (AdvertisementManager* ads = AdvertisementManager::instance.Get()) {
    ads->SetRewardReceiver(AdvertisementManager::kMenuReward, *this, &UIManager::AdRewardCollected);
  }
  StartRoutine(CheckRewardedAd());
  StartRoutine(BuildCatalogue());
  if (const PlayerData* record = Record(); record && ShouldOpenRateWindow(record->ratePressCount, record->timeElapsed)) {
    OpenRateWindow();
  }
  UpdateCurrencies();
}

// --- the catalogue routine ----------------------------------------------------------------------

engine::Routine UIManager::BuildCatalogue() {
  engine::World& world = GetWorld();
  if (const PlayerData* record = Record()) {
    UpdateCurrencies();
    SetText(levelText, engine::IntToText(static_cast<int64_t>(record->accountLevel) + 1));
    SetText(ratingText, engine::IntToText(static_cast<int64_t>(record->rating) + 1000));
    if (engine::UiImage* fill = xpFill.Get()) {
      fill->SetFillAmount(static_cast<float>(record->accountXp) /
                          static_cast<float>(SaveLoadManager::GetXpRequiredForNextLevel(record->accountLevel)));
    }
  }

  characterList.clear();
  for (size_t i = 0; i < characterDataArray.size(); ++i) {
    co_await engine::NextFrame();
    const CharacterData& data = characterDataArray[i];
    GameObject* container = characterContainer.Get();
    const Vec3 position = container ? container->transform.Position() : Vec3(0.0f);
    const engine::Quat rotation = container ? container->transform.Rotation() : engine::Quat(1, 0, 0, 0);
    GameObject& model = world.Instantiate(data.modelPrefab, position, rotation, characterPool.Get());
    GameObject* hand = Helper::FindObjectInGO(model, CharacterNodes::kDisplayHand);
    model.SetActive(false);
    const int32_t index = static_cast<int32_t>(i);
    characterList.emplace_back(index, data, &model, hand);
    if (const PlayerData* record = Record(); record && data.id == record->equippedCharacterId) {
      currentCharacterIndex = index;
      lastOwnedCharacterIndex = index;
    }
  }

  weaponList.clear();
  for (size_t i = 0; i < weaponDataArray.size(); ++i) {
    co_await engine::NextFrame();
    const WeaponData& data = weaponDataArray[i];
    GameObject* pool = weaponPool.Get();
    const Vec3 position = pool ? pool->transform.Position() : Vec3(0.0f);
    const engine::Quat rotation = pool ? pool->transform.Rotation() : engine::Quat(1, 0, 0, 0);
    GameObject& model = world.Instantiate(data.prefab, position, rotation, pool);
    model.SetActive(false);
    const int32_t index = static_cast<int32_t>(i);
    weaponList.emplace_back(index, data, &model);
    if (const PlayerData* record = Record(); record && data.id == record->equippedWeaponId) {
      currentWeaponIndex = index;
      lastOwnedWeaponIndex = index;
    }
  }

  RefreshCharacter();
  RefreshWeapon();
  UpdateItemButton();

  if (engine::InputField* field = nameInputField.Get()) {
    if (const PlayerData* record = Record()) {
      if (record->nameSet) {
        field->SetText(record->name);
      } else {
        field->SetPlaceholder(record->name);
      }
    }
  }
  isLoaded = true;
}

// --- showing items ------------------------------------------------------------------------------

void UIManager::RefreshCharacter() {
  if (currentCharacterIndex < 0 || currentCharacterIndex >= static_cast<int32_t>(characterList.size())) return;
  UICharacter& shown = characterList[static_cast<size_t>(currentCharacterIndex)];
  if (const PlayerData* record = Record(); record && shown.data.IsOwned(*record)) lastOwnedCharacterIndex = shown.index;
  if (GameObject* model = shown.gameObject.Get()) {
    model->SetParent(characterContainer.Get());
    model->SetActive(true);
    model->transform.SetLocalRotation(engine::Quat(1, 0, 0, 0));
    model->transform.SetLocalPosition(Vec3(0.0f));
    characterAnimator = model->GetComponent<engine::Animator>();
  }
  if (engine::Animator* animator = characterAnimator.Get()) {
    animator->Reset();
    animator->SetTrigger("Idle");
  }
}

void UIManager::RefreshWeapon() {
  if (currentWeaponIndex < 0 || currentWeaponIndex >= static_cast<int32_t>(weaponList.size())) return;
  UIWeapon& shown = weaponList[static_cast<size_t>(currentWeaponIndex)];
  if (const PlayerData* record = Record(); record && shown.data.IsOwned(*record)) lastOwnedWeaponIndex = shown.index;
  GameObject* hand = nullptr;
  if (currentCharacterIndex >= 0 && currentCharacterIndex < static_cast<int32_t>(characterList.size())) {
    hand = characterList[static_cast<size_t>(currentCharacterIndex)].rightHandObject.Get();
  }
  if (GameObject* model = shown.gameObject.Get()) {
    model->SetParent(hand);
    model->transform.SetLocalEulerAngles(Vec3(-90.0f, 0.0f, 0.0f));
    model->transform.SetLocalPosition(Vec3(0.0f));
    model->SetActive(true);
  }
}

void UIManager::OnArrowPressed(int side) {
  if (activeMenu != 0) {
    ChangeWeapon(side);
  } else {
    ChangeCharacter(side);
  }
}

void UIManager::ChangeCharacter(int side) {
  if (characterList.empty()) return;
  Park(characterList[static_cast<size_t>(currentCharacterIndex)].gameObject, characterPool);
  currentCharacterIndex = Wrap(currentCharacterIndex + side, static_cast<int32_t>(characterList.size()));
  RefreshCharacter();
  RefreshWeapon();
  UpdateItemButton();
}

void UIManager::ChangeWeapon(int side) {
  if (weaponList.empty()) return;
  Park(weaponList[static_cast<size_t>(currentWeaponIndex)].gameObject, weaponPool);
  currentWeaponIndex = Wrap(currentWeaponIndex + side, static_cast<int32_t>(weaponList.size()));
  RefreshWeapon();
  UpdateItemButton();
}

// --- the item panel -----------------------------------------------------------------------------

void UIManager::UpdateCurrencies() {
  const PlayerData* record = Record();
  if (!record) return;
  SetText(goldText, Helper::FormatInteger(record->goldOwned));
  SetText(gemText, Helper::FormatInteger(record->gemsOwned));
}

void UIManager::UpdateItemButton() {
  const PlayerData* record = Record();
  if (!record) return;
  std::string title;
  bool hasStat = false;
  bool owned = false;
  int32_t requiredLevel = 0, goldPrice = 0, gemPrice = 0;
  if (activeMenu != 0) {
    if (weaponDataArray.empty()) return;
    const WeaponData& w = weaponDataArray[static_cast<size_t>(currentWeaponIndex)];
    title = StaticString("weapon") + " " + engine::IntToText(currentWeaponIndex + 1) + "/" +
            engine::IntToText(static_cast<int64_t>(weaponDataArray.size()));
    LanguageManager* languages = LanguageManager::instance.Get();
    std::string first;
    if (w.talent1 != Talent::NONE) {
      first = std::string("+") + TalentButton::GetTalentName(w.talent1);
    } else if (w.maxHpPercentage > 0 && languages) {
      first = std::string("+") + LanguageManager::Format(languages->GetString("talent_maxHp"), w.maxHpPercentage);
    } else if (w.bonusGoldPercentage > 0 && languages) {
      first = std::string("+") + LanguageManager::Format(languages->GetString("talent_bonusGold"), w.bonusGoldPercentage);
    }
    hasStat = !first.empty();
    SetText(talentTexts[0], first);
    std::string second;
    if (w.talent2 != Talent::NONE) {
      second = std::string("+") + TalentButton::GetTalentName(w.talent2);
      hasStat = true;
    }
    SetText(talentTexts[1], second);
    owned = Holds(record->ownedWeaponIds, w.id);
    requiredLevel = w.requiredLevel;
    goldPrice = w.goldPrice;
    gemPrice = w.gemPrice;
  } else {
    if (characterDataArray.empty()) return;
    const CharacterData& c = characterDataArray[static_cast<size_t>(currentCharacterIndex)];
    title = StaticString("character") + " " + engine::IntToText(currentCharacterIndex + 1) + "/" +
            engine::IntToText(static_cast<int64_t>(characterDataArray.size()));
    owned = Holds(record->ownedCharacterIds, c.id);
    requiredLevel = c.requiredLevel;
    goldPrice = c.goldPrice;
    gemPrice = c.gemPrice;
  }

  const int v = hasStat ? 0 : 1;
  Show(withStatObject, hasStat);
  Show(withoutStatObject, !hasStat);
  Show(equippedObjects[v], owned);
  Show(notEquippedObjects[v], !owned);
  if (!owned) title += kLockedOpen + StaticString("locked") + kLockedClose;
  SetText(typeText, title);
  if (owned) return;

  const bool locked = record->accountLevel < requiredLevel;
  Show(goldLockedObjects[v], locked);
  Show(goldNotLockedObjects[v], !locked);
  if (locked) {
    SetText(requiredLevelTexts[v], "lvl " + engine::IntToText(static_cast<int64_t>(requiredLevel) + 1));
  } else {
    SetText(goldCostTexts[v], Helper::FormatInteger(goldPrice));
  }
  SetText(gemCostTexts[v], Helper::FormatInteger(gemPrice));
}

// --- unlocking ----------------------------------------------------------------------------------

void UIManager::OnBuyPressed(int currencyType) {
  if (currencyType == 0) {
    if (activeMenu == 0) {
      UnlockCharacterWithGold();
    } else {
      UnlockWeaponWithGold();
    }
  } else if (activeMenu == 0) {
    UnlockCharacterWithGem();
  } else {
    UnlockWeaponWithGem();
  }
}

bool UIManager::Spend(int32_t& balance, int32_t price) {
  if (balance < price) {
    if (SoundManager* sounds = Sounds()) sounds->PlayItemBuyFailSound();
    return false;
  }
  balance -= price;
  return true;
}

void UIManager::AfterUnlock() {
  UpdateItemButton();
  UpdateCurrencies();
  SaveRecord();
  if (SoundManager* sounds = Sounds()) sounds->PlayItemBuySound();
  if (engine::Animator* animator = characterAnimator.Get()) {
    animator->Reset();
    animator->SetTrigger("StartUI");
  }
}

void UIManager::UnlockCharacterWithGold() {
  PlayerData* record = Record();
  if (!record || characterDataArray.empty()) return;
  const CharacterData& c = characterDataArray[static_cast<size_t>(currentCharacterIndex)];
  if (!Spend(record->goldOwned, c.goldPrice)) return;
  record->ownedCharacterIds.push_back(c.id);
  lastOwnedCharacterIndex = currentCharacterIndex;
  AfterUnlock();
}

void UIManager::UnlockCharacterWithGem() {
  PlayerData* record = Record();
  if (!record || characterDataArray.empty()) return;
  const CharacterData& c = characterDataArray[static_cast<size_t>(currentCharacterIndex)];
  if (!Spend(record->gemsOwned, c.gemPrice)) return;
  record->ownedCharacterIds.push_back(c.id);
  lastOwnedCharacterIndex = currentCharacterIndex;
  AfterUnlock();
}

void UIManager::UnlockWeaponWithGold() {
  PlayerData* record = Record();
  if (!record || weaponDataArray.empty()) return;
  const WeaponData& w = weaponDataArray[static_cast<size_t>(currentWeaponIndex)];
  if (!Spend(record->goldOwned, w.goldPrice)) return;
  record->ownedWeaponIds.push_back(w.id);
  lastOwnedWeaponIndex = currentWeaponIndex;
  AfterUnlock();
}

void UIManager::UnlockWeaponWithGem() {
  PlayerData* record = Record();
  if (!record || weaponDataArray.empty()) return;
  const WeaponData& w = weaponDataArray[static_cast<size_t>(currentWeaponIndex)];
  if (!Spend(record->gemsOwned, w.gemPrice)) return;
  record->ownedWeaponIds.push_back(w.id);
  lastOwnedWeaponIndex = currentWeaponIndex;
  AfterUnlock();
}

// --- tabs ---------------------------------------------------------------------------------------

void UIManager::ChangeActiveMenu(int menu) {
  activeMenu = menu;
  isCharacterRotatingWithMouse = false;
  isCharachterRotating = true;
  const PlayerData* record = Record();
  if (menu != 0) {
    targetCharacterAngle = 90.0f;
    if (engine::Button* b = weaponButton.Get()) b->SetPressable(false);
    DarkenWeaponButton();
    if (engine::Button* b = skinButton.Get()) b->SetPressable(true);
    LightenSkinButton();
    if (!characterList.empty() && record &&
        !characterList[static_cast<size_t>(currentCharacterIndex)].data.IsOwned(*record)) {
      Park(characterList[static_cast<size_t>(currentCharacterIndex)].gameObject, characterPool);
      currentCharacterIndex = lastOwnedCharacterIndex;
      RefreshCharacter();
      RefreshWeapon();
    }
  } else {
    targetCharacterAngle = 180.0f;
    if (engine::Button* b = skinButton.Get()) b->SetPressable(false);
    DarkenSkinButton();
    if (engine::Button* b = weaponButton.Get()) b->SetPressable(true);
    LightenWeaponButton();
    if (!weaponList.empty() && record && !weaponList[static_cast<size_t>(currentWeaponIndex)].data.IsOwned(*record)) {
      Park(weaponList[static_cast<size_t>(currentWeaponIndex)].gameObject, weaponPool);
      currentWeaponIndex = lastOwnedWeaponIndex;
      RefreshWeapon();
    }
  }
  UpdateItemButton();
}

void UIManager::DarkenSkinButton() { Tint(skinButtonImage.Get(), skinText.Get(), kDarkTab); }
void UIManager::LightenSkinButton() { Tint(skinButtonImage.Get(), skinText.Get(), kLightTab); }
void UIManager::DarkenWeaponButton() { Tint(weaponButtonImage.Get(), weaponText.Get(), kDarkTab); }
void UIManager::LightenWeaponButton() { Tint(weaponButtonImage.Get(), weaponText.Get(), kLightTab); }

// --- the turntable ------------------------------------------------------------------------------

float UIManager::TurntableYaw() const {
  const GameObject* container = characterContainer.Get();
  return container ? container->transform.Yaw() : 0.0f;
}

void UIManager::OnFrame() {
  StepTurntable();
  engine::InputSystem* input = GetWorld().FindSystem<engine::InputSystem>();
  if (!input) return;
  FollowWindowFocus(*input);
  // The Controls window takes every key while it is open: R is a key to bind there.
  if (ControlsOpen()) return;
  if (input->KeyDown(engine::Key::kR) && !(nameInputField && nameInputField->IsEditing())) OpenRateWindow();
  if (input->KeyDown(engine::Key::kEscape) && !(nameInputField && nameInputField->IsEditing())) CloseOpenPanel();
}

void UIManager::FollowWindowFocus(const engine::InputSystem& input) {
  // Once a scene change is asked for, its own fade-out owns the loop: a return of the focus under
  // the loading overlay must not bring the music back into the next scene.
  if (!input.FocusChanged() || leaving_) return;
  const SaveLoadManager* saves = SaveLoadManager::instance.Get();
  SoundManager* sounds = Sounds();
  if (!sounds || !saves || !saves->settingsSaveData.musicOn) return;
  // Owned by the sound manager, as the music switch's fade is: it outlives a menu reload.
  sounds->StartRoutine(input.WindowFocused() ? sounds->FadeInMenuBgLoop() : sounds->FadeOutMenuBgLoop());
}

void UIManager::StepTurntable() {
  GameObject* container = characterContainer.Get();
  engine::InputSystem* input = GetWorld().FindSystem<engine::InputSystem>();
  if (input && !input->Touches().empty()) {
    const engine::Touch& primary = input->Touches().front();
    if (primary.phase == engine::TouchPhase::kBegan) {
      holdTapStartPos = Vec3(primary.position, 0.0f);
      targetStartCharacterAngle = targetCharacterInstantAngle = TurntableYaw();
      isCharacterRotatingWithMouse = true;
      isCharachterRotating = false;
    } else {
      targetCharacterInstantAngle =
          std::fmod(targetStartCharacterAngle - (primary.position.x - holdTapStartPos.x) / rotateSpeed + 3600.0f, 360.0f);
    }
  } else if (input && !input->EndedTouches().empty()) {
    isCharacterRotatingWithMouse = false;
  }
  if (input) TurnByKeys();
  if (!container) return;
  const float yaw = TurntableYaw();
  if (isCharachterRotating && targetCharacterAngle != yaw) {
    container->transform.SetEulerAngles(Vec3(0.0f, Helper::GetRotation(yaw, targetCharacterAngle, kAutoTurnSpeed), 0.0f));
  } else if (isCharacterRotatingWithMouse && targetCharacterInstantAngle != yaw) {
    container->transform.SetEulerAngles(Vec3(0.0f, targetCharacterInstantAngle, 0.0f));
  }
}

void UIManager::TurnByKeys() {
  engine::InputSystem& input = *GetWorld().FindSystem<engine::InputSystem>();
  if (!input.Touches().empty() || (nameInputField && nameInputField->IsEditing()) || ControlsOpen()) return;
  float tilt = 0.0f;
  if (input.KeyHeld(engine::Key::kA)) tilt -= 1.0f;
  if (input.KeyHeld(engine::Key::kD)) tilt += 1.0f;
  tilt += turnAxis;
  tilt = std::clamp(tilt, -1.0f, 1.0f);
  if (std::fabs(tilt) < 0.2f) {
    // Letting go leaves the model where it was turned to, as after a drag.
    if (keyTurning_) isCharacterRotatingWithMouse = false;
    keyTurning_ = false;
    return;
  }
  if (!keyTurning_) targetCharacterInstantAngle = TurntableYaw();
  keyTurning_ = true;
  isCharachterRotating = false;
  isCharacterRotatingWithMouse = true;
  // Pushing right turns the model toward smaller yaw, as dragging right does.
  targetCharacterInstantAngle =
      std::fmod(targetCharacterInstantAngle - tilt * kKeyTurnSpeed * FrameTime() + 3600.0f, 360.0f);
}

// --- the map picker and the panels --------------------------------------------------------------

void UIManager::OnPlayPressed() { Show(mapSelectionMenu, true); }

void UIManager::OnMapSelected(int levelId) {
  Play(levelId);
  Show(mapSelectionMenu, false);
}

void UIManager::Play(int32_t levelId) {
  PlayerData* record = Record();
  if (!record || characterDataArray.empty() || weaponDataArray.empty()) return;
  record->equippedCharacterId = characterDataArray[static_cast<size_t>(lastOwnedCharacterIndex)].id;
  record->equippedWeaponId = weaponDataArray[static_cast<size_t>(lastOwnedWeaponIndex)].id;
  SaveRecord();
  if (MasterManager* master = MasterManager::instance.Get()) {
    leaving_ = true;
    master->StartGame(levelId);
  }
}

void UIManager::CloseMapSelection() { Show(mapSelectionMenu, false); }

void UIManager::OnLeaderboardPressed() {
  if (GameServiceManager* services = GameServiceManager::instance.Get()) services->ShowLeaderboard();
}

// --- rewarded gold ------------------------------------------------------------------------------

engine::Routine UIManager::CheckRewardedAd() {
  while (true) {
    const AdvertisementManager* ads = AdvertisementManager::instance.Get();
    const bool ready = ads && ads->IsRewardedReady();
    if (ready && !isAdReady) {
      Show(watchAdButton, true);
      isAdReady = true;
    } else if (!ready && isAdReady) {
      Show(watchAdButton, false);
      isAdReady = false;
    }
    co_await engine::Seconds(1.0f);
  }
}

void UIManager::WatchAdGainGold() {
  if (AdvertisementManager* ads = AdvertisementManager::instance.Get()) ads->ShowRewardedAd(AdvertisementManager::kMenuReward);
  Show(watchAdButton, false);
  isAdReady = false;
}

void UIManager::AdRewardCollected() {
  PlayerData* record = Record();
  if (!record) return;
  record->GainGold(kRewardedGold);
  SaveRecord();
  if (UIManager* menu = instance.Get()) menu->UpdateCurrencies();
  if (SoundManager* sounds = Sounds()) sounds->PlayWatchAdSound();
}

void UIManager::ChangeLanguage(const std::string& languageId) {
  if (SaveLoadManager* saves = SaveLoadManager::instance.Get()) {
    saves->settingsSaveData.languageString = languageId;
    saves->SaveSettingsData();
  }
  if (LanguageManager* languages = LanguageManager::instance.Get()) languages->InitializeLanguage(languageId);
  if (MasterManager* master = MasterManager::instance.Get()) {
    leaving_ = true;
    master->StartMainMenu();
  }
}

void UIManager::OpenSettingsMenu() {
  Show(gemContainer, false);
  Show(goldContainer, false);
  Show(mainMenu, false);
  Show(settingsMenu, true);
}

void UIManager::CloseSettingsMenu() {
  Show(gemContainer, true);
  Show(goldContainer, true);
  Show(mainMenu, true);
  Show(settingsMenu, false);
  RefreshCharacter();
  RefreshWeapon();
  SaveSettings();
}

bool UIManager::ControlsOpen() const {
  const ControlsWindow* controls = ControlsWindow::instance.Get();
  return controls && controls->BlocksBack();
}

bool UIManager::CloseOpenPanel() {
  // Escape and East close the Controls window first, and it closes itself.
  if (ControlsOpen()) return true;
  if (rateMenu && rateMenu->ActiveSelf()) {
    CloseRateWindow();
    return true;
  }
  if (settingsMenu && settingsMenu->ActiveSelf()) {
    CloseSettingsMenu();
    return true;
  }
  if (mapSelectionMenu && mapSelectionMenu->ActiveSelf()) {
    CloseMapSelection();
    return true;
  }
  return false;
}

void UIManager::PlayButtonSound() {
  if (SoundManager* sounds = Sounds()) sounds->PlayButtonSound();
}

// --- naming -------------------------------------------------------------------------------------

void UIManager::SetName(const std::string& newName) {
  engine::InputField* field = nameInputField.Get();
  PlayerData* record = Record();
  if (!field || !record || field->Text().empty()) return;
  record->name = newName;
  record->nameSet = true;
  SaveRecord();
}

// --- the rating window --------------------------------------------------------------------------

bool UIManager::ShouldOpenRateWindow(int32_t ratePressCount, float timeElapsed) {
  return (ratePressCount == 0 && timeElapsed >= kFirstRatePromptSeconds) ||
         (ratePressCount == 1 && timeElapsed >= kSecondRatePromptSeconds);
}

void UIManager::OpenRateWindow() {
  Show(mainMenu, false);
  Show(rateMenu, true);
  Show(gemContainer, false);
  Show(goldContainer, false);
  if (PlayerData* record = Record()) {
    record->ratePressCount += 1;
    SaveRecord();
  }
  OnStarPressed(0);
}

void UIManager::OnStarPressed(int starCount) {
  currentStarCount = starCount;
  if (engine::Button* button = rateButton.Get()) button->SetPressable(starCount != 0);
  for (size_t i = 0; i < starButtons.size(); ++i) {
    const float g = static_cast<int32_t>(i) < currentStarCount ? kLitStar : kDimStar;
    if (engine::UiImage* star = starButtons[i].Get()) star->SetColor(Vec4(g, g, g, 1.0f));
  }
}

void UIManager::OnRatePressed() {
  if (currentStarCount == 5) TransferToStore();
  if (PlayerData* record = Record()) {
    record->ratePressCount = 2;
    SaveRecord();
  }
  CloseRateWindow();
}

void UIManager::CloseRateWindow() {
  Show(gemContainer, true);
  Show(goldContainer, true);
  Show(rateMenu, false);
  Show(mainMenu, true);
  RefreshCharacter();
  RefreshWeapon();
}

std::string UIManager::StoreAddress(const std::string& uriTemplate, const std::string& packageId) {
  std::string address = uriTemplate;
  const std::string placeholder = kPackagePlaceholder;
  for (size_t at = address.find(placeholder); at != std::string::npos;
       at = address.find(placeholder, at + packageId.size())) {
    address.replace(at, placeholder.size(), packageId);
  }
  return address;
}

void UIManager::TransferToStore() {
  engine::Platform* platform = GetWorld().FindSystem<engine::Platform>();
  const std::string packageId = platform ? platform->Device().PackageIdentifier() : std::string();
  const std::string address = StoreAddress(AndroidRatingURI, packageId);
  if (address.empty() || !platform) {
    engine::log::Warn("Unable to open URL, invalid OS");
    return;
  }
  // Handed to the device only when it is a well-formed web address (else one log line).
  OpenWebAddress(GetWorld(), address);
}

// --- small pieces -------------------------------------------------------------------------------

void UIManager::Show(const engine::Ref<GameObject>& object, bool shown) {
  if (GameObject* o = object.Get()) o->SetActive(shown);
}

void UIManager::SetText(const engine::Ref<engine::Label>& label, const std::string& text) {
  if (engine::Label* l = label.Get()) l->SetText(text);
}

void UIManager::Tint(engine::UiImage* image, engine::Label* text, const Vec4& color) {
  if (image) image->SetColor(color);
  if (text) text->SetColor(color);
}
