#pragma once
// UIManager: the main menu's controller. It registers itself in `instance` when the menu scene is
// made, builds the catalogue of characters and weapons on the turntable one model per frame, and
// sets `isLoaded` once the menu is ready to be shown, which the loading overlay waits for.
//
// The menu shows one character on the turntable, holding one weapon. Two tabs flip through the
// characters or the weapons; the item panel says whether the shown item is owned, its gold price or
// the account level gold buying waits for, its gem price, and for weapons their bonus lines. Owning
// is all it takes to use an item: the last owned character and weapon shown are the ones a match
// starts with (lastOwnedCharacterIndex, lastOwnedWeaponIndex).
//
// The other half: the map picker that starts a match, the settings panel with the language
// buttons, the name entry, the rating window that asks for a store rating after enough play, and
// the store page it leads to.
//
// Every field below is authored with the menu scene (content/main_menu_scene.h). Panels and widgets
// that are none are skipped, so a test scene needs only the pieces it looks at.
//
// Input beyond the buttons (all read in the frame handler): a drag with the primary pointer turns
// the turntable; so do A/D and the gamepad's left stick (the arrow keys move the canvas focus);
// R opens the rating window; Escape, or the gamepad's East button, closes the open panel.
//
// With music on, the background loop fades out while the window is unfocused or minimised and back
// in when the player returns, until the menu asks for a scene change.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "front_end/menu/ui_catalogue_item.h"
#include "front_end/records/character_data.h"
#include "front_end/records/weapon_data.h"

namespace engine {
class Animator;
class Button;
class InputField;
class InputSystem;
class Label;
class UiImage;
}  // namespace engine

class UIManager : public engine::Component {
 public:
  static engine::Ref<UIManager> instance;

  // The texts the menu writes itself, with the engine's rich-text colour tag.
  static constexpr const char* kLockedOpen = " <color=\"red\">(";
  static constexpr const char* kLockedClose = ")</color>";
  // Stored in place of a placeholder "{0}" by TransferToStore.
  static constexpr const char* kPackagePlaceholder = "{0}";
  static constexpr int32_t kRewardedGold = 1000;
  static constexpr float kFirstRatePromptSeconds = 600.0f;
  static constexpr float kSecondRatePromptSeconds = 1200.0f;
  static constexpr float kAutoTurnSpeed = 300.0f;  // degrees per second toward targetCharacterAngle
  // Degrees per second the keys and the stick turn the turntable at full tilt.
  static constexpr float kKeyTurnSpeed = 180.0f;

  bool isLoaded = false;

  // --- the catalogue ---
  engine::Ref<engine::GameObject> characterContainer;  // the turntable
  engine::Ref<engine::GameObject> characterPool;       // parent of hidden character models
  engine::Ref<engine::GameObject> weaponPool;          // parent of hidden weapon models
  // Drives the shown character's model; each display model carries its own animator, so this is
  // the shown model's, taken by RefreshCharacter.
  engine::Ref<engine::Animator> characterAnimator;
  std::vector<CharacterData> characterDataArray;  // display order
  std::vector<WeaponData> weaponDataArray;
  std::vector<UICharacter> characterList;
  std::vector<UIWeapon> weaponList;
  int32_t currentCharacterIndex = 0;
  int32_t currentWeaponIndex = 0;
  int32_t lastOwnedCharacterIndex = 0;
  int32_t lastOwnedWeaponIndex = 0;
  int32_t activeMenu = 0;  // 0: character tab, 1: weapon tab

  engine::Ref<engine::Button> skinButton;
  engine::Ref<engine::Button> weaponButton;
  engine::Ref<engine::UiImage> skinButtonImage;
  engine::Ref<engine::UiImage> weaponButtonImage;
  engine::Ref<engine::Label> skinText;
  engine::Ref<engine::Label> weaponText;
  engine::Ref<engine::Label> typeText;  // the item title
  // The item panel's two layouts: variant 0 with bonus lines, variant 1 without. Each array below
  // holds one piece per variant.
  engine::Ref<engine::GameObject> withStatObject;
  engine::Ref<engine::GameObject> withoutStatObject;
  engine::Ref<engine::GameObject> equippedObjects[2];
  engine::Ref<engine::GameObject> notEquippedObjects[2];
  engine::Ref<engine::GameObject> goldLockedObjects[2];     // gold buying waits for a level
  engine::Ref<engine::GameObject> goldNotLockedObjects[2];  // gold buying offered
  engine::Ref<engine::Label> requiredLevelTexts[2];
  engine::Ref<engine::Label> goldCostTexts[2];
  engine::Ref<engine::Label> gemCostTexts[2];
  engine::Ref<engine::Label> talentTexts[2];  // the weapon's two bonus lines (variant 0 only)

  // --- the turntable ---
  engine::Vec3 holdTapStartPos{0.0f};
  bool isCharacterRotatingWithMouse = false;
  bool isCharachterRotating = true;
  float targetCharacterInstantAngle = 0.0f;
  float targetCharacterAngle = 180.0f;
  float targetStartCharacterAngle = 0.0f;
  float rotateSpeed = 2.0f;  // screen pixels of drag per degree
  // The gamepad stick's sideways tilt, -1 to 1 (MenuInput sets it); turns like A and D.
  float turnAxis = 0.0f;

  // --- the header ---
  engine::Ref<engine::Label> goldText;
  engine::Ref<engine::Label> gemText;
  engine::Ref<engine::Label> levelText;
  engine::Ref<engine::Label> ratingText;
  engine::Ref<engine::UiImage> xpFill;

  // --- panels ---
  engine::Ref<engine::GameObject> mainMenu;
  engine::Ref<engine::GameObject> settingsMenu;
  engine::Ref<engine::GameObject> rateMenu;
  engine::Ref<engine::GameObject> mapSelectionMenu;
  engine::Ref<engine::GameObject> gemContainer;
  engine::Ref<engine::GameObject> goldContainer;
  engine::Ref<engine::InputField> nameInputField;
  engine::Ref<engine::GameObject> watchAdButton;
  bool isAdReady = false;
  std::vector<engine::Ref<engine::UiImage>> starButtons;
  int32_t currentStarCount = 0;
  engine::Ref<engine::Button> rateButton;
  // The store page's address, with "{0}" standing for the application's package identifier.
  std::string AndroidRatingURI;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnRemove() override;

  // --- catalogue ---
  void UpdateCurrencies();
  void UpdateItemButton();
  void OnArrowPressed(int side);
  void ChangeCharacter(int side);
  void ChangeWeapon(int side);
  void ChangeActiveMenu(int activeMenu);
  void RefreshCharacter();
  void RefreshWeapon();
  void OnBuyPressed(int currencyType);
  void UnlockCharacterWithGold();
  void UnlockCharacterWithGem();
  void UnlockWeaponWithGold();
  void UnlockWeaponWithGem();
  void DarkenSkinButton();
  void LightenSkinButton();
  void DarkenWeaponButton();
  void LightenWeaponButton();

  // --- map picker, settings, naming, rating, rewards ---
  void OnPlayPressed();
  void OnMapSelected(int levelId);
  void Play(int32_t levelId);
  // Hides the map picker without starting a match (its back button, Escape).
  void CloseMapSelection();
  void OnLeaderboardPressed();
  // Shows the rewarded-gold button while an ad is ready, checking once a second for the menu's life.
  engine::Routine CheckRewardedAd();
  void WatchAdGainGold();
  // AdvertisementManager's reward for an ad shown from the menu: 1000 gold.
  void AdRewardCollected();
  void ChangeLanguage(const std::string& languageId);
  void OpenSettingsMenu();
  void CloseSettingsMenu();
  void SetName(const std::string& newName);
  // The rating window's condition at menu start: ratePressCount 0 and 600 s of play, or 1 and 1200.
  static bool ShouldOpenRateWindow(int32_t ratePressCount, float timeElapsed);
  void OpenRateWindow();
  void CloseRateWindow();
  void OnStarPressed(int starCount);
  void OnRatePressed();
  void TransferToStore();
  // AndroidRatingURI with the package identifier in place of "{0}".
  static std::string StoreAddress(const std::string& uriTemplate, const std::string& packageId);
  void PlayButtonSound();

  // Closes whichever panel is open over the main one (Escape, the gamepad's East button); false
  // when none was.
  bool CloseOpenPanel();
  // The Controls window is open (or closed itself this frame): the menu's keys and East wait.
  bool ControlsOpen() const;

 private:
  engine::Routine BuildCatalogue();
  // The unlock steps shared by the four operations; false when the balance was too small.
  bool Spend(int32_t& balance, int32_t price);
  void AfterUnlock();
  // The turntable's yaw, 0 to 360.
  float TurntableYaw() const;
  void StepTurntable();
  // A, D and the left stick turn the turntable like a drag.
  void TurnByKeys();
  void FollowWindowFocus(const engine::InputSystem& input);
  static void Show(const engine::Ref<engine::GameObject>& object, bool shown);
  static void SetText(const engine::Ref<engine::Label>& label, const std::string& text);
  static void Tint(engine::UiImage* image, engine::Label* text, const engine::Vec4& color);

  bool keyTurning_ = false;
  bool leaving_ = false;  // a match or a menu reload was asked for
};
