#pragma once
// A small main menu: the start-up object's records and language table, and a UIManager with a
// catalogue of three characters and three weapons whose models are bare nodes (each character
// with its "Dummy Prop Right" hand), the item panel's widgets and the header's, and the panels.
// Start() runs frames until the catalogue is built.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animation_library.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "front_end/menu/sound_manager.h"
#include "front_end/menu/ui_manager.h"
#include "front_end/records/player_data.h"
#include "match/match_vocabulary.h"
#include "tests/front_end/front_end_fixture.h"
#include "tools/synth/audio_buffer.h"
#include "tools/synth/wav_file.h"

namespace test {

inline constexpr const char* kMenuController = "Animations/menu_model.json";

// A character's display model: its hand node, and the menu's animator with "Idle" and "StartUI".
inline CharacterData MenuCharacter(int32_t id, int32_t level, int32_t gold, int32_t gems) {
  CharacterData c;
  c.id = id;
  c.requiredLevel = level;
  c.goldPrice = gold;
  c.gemPrice = gems;
  c.name = "character " + std::to_string(id);
  // The builder captures nothing and takes its world from the root it is given, so the template is
  // not tied to the world of one run. The hand sits two levels down, under the arm, so finding it
  // takes a search deeper than the root's direct children.
  c.modelPrefab = engine::ObjectTemplate(c.name, [](engine::GameObject& root) {
    engine::World& w = root.GetWorld();
    engine::GameObject& arm = w.CreateObject("arm", &root);
    w.CreateObject(CharacterNodes::kDisplayHand, &arm);
    root.AddComponent<engine::Animator>(w.System<engine::AnimationLibrary>().Controller(kMenuController));
  });
  return c;
}

// Talents and bonus percentages keep the defaults of WeaponData; a test that needs them sets them
// on the weapons list before Start().
inline WeaponData MenuWeapon(int32_t id, int32_t level, int32_t gold, int32_t gems) {
  WeaponData w;
  w.id = id;
  w.requiredLevel = level;
  w.goldPrice = gold;
  w.gemPrice = gems;
  w.name = "weapon " + std::to_string(id);
  // The empty builder adds nothing, leaving the bare root node as the model.
  w.prefab = engine::ObjectTemplate(w.name, [](engine::GameObject&) {});
  return w;
}

class MenuRun : public FrontEndRun {
 protected:
  void SetUp() override {
    // Cases of one table each start from an empty store.
    StartRun();
    // The store is emptied before the two loads below, so they cannot pick up what an earlier case
    // saved.
    Store().DeleteAll();
    Manager().LoadSettingsData();
    Manager().LoadPlayerData();
    // Tests compare whole captions, so the language is fixed rather than left to the settings.
    LanguageManager::instance->InitializeLanguage("english");
    // Each id equals its position in the list, which lets tests use one number for both. Only the
    // third character has a level requirement and a price.
    characters = {MenuCharacter(0, 0, 0, 0), MenuCharacter(1, 0, 0, 0), MenuCharacter(2, 4, 900, 300)};
    weapons = {MenuWeapon(0, 0, 0, 0), MenuWeapon(1, 1, 500, 200), MenuWeapon(2, 3, 1500, 400)};
  }

  // This is the manager's own record, not a copy: a write here is seen at once by code that uses
  // the manager, but reaches the store only when something saves it.
  PlayerData& Record() { return Manager().playerData; }

  // A SoundManager on the start-up object with short silent clips for the two unlock sounds.
  SoundManager& AddSounds() {
    // The component joins the start-up object, and each source gets a child node of its own, so
    // the two can be told apart by which is playing.
    SoundManager& sound = startup->AddComponent<SoundManager>();
    const auto source = [&](const char* name) -> engine::AudioSource* {
      synth::AudioBuffer silence(1, 8000, 4000);
      const std::vector<uint8_t> bytes = synth::EncodeWav(silence);
      return &world->CreateObject(name, startup).AddComponent<engine::AudioSource>(
          world->System<engine::AudioSystem>().ClipFromBytes(name, bytes.data(), bytes.size()));
    };
    sound.itemBuySource = source("Buy Sound");
    sound.itemBuyFailSource = source("Buy Fail Sound");
    return sound;
  }
  // Parses the stored text anew at each call. It does not report a missing entry, so tests that
  // expect nothing to be saved ask the store itself with Found().
  PlayerData StoredRecord() {
    PlayerData stored;
    PlayerData::FromJson(Store().Read("playerData").value, stored);
    return stored;
  }

  // Builds the menu with the catalogue as it stands and runs its catalogue routine to the end.
  UIManager& Start() {
    engine::World& w = *world;
    engine::GameObject& canvas = engine::ui::CreateCanvas(w, "Canvas").Object();
    // Both helpers give every widget the same default placement, so the widgets lie on top of one
    // another; a test that moves focus by direction has to place its own.
    const auto label = [&](const char* name) { return &engine::ui::CreateLabel(w, canvas, name, {}, ""); };
    const auto object = [&](const char* name) { return &engine::ui::CreateElement(w, canvas, name, {}); };

    engine::GameObject& controller = w.CreateObject("UI Manager");
    // The object stays inactive while its fields are filled in, so the menu does not start on
    // half-wired references. It is switched on again once everything is in place.
    controller.SetActive(false);
    UIManager& ui = controller.AddComponent<UIManager>();
    ui.characterContainer = &w.CreateObject("Character Container");
    ui.characterPool = &w.CreateObject("Character Pool");
    ui.weaponPool = &w.CreateObject("Weapon Pool");
    // The catalogue is handed over here, which is why items must be altered before Start() is
    // called.
    ui.characterDataArray = characters;
    ui.weaponDataArray = weapons;
    ui.typeText = label("title");
    ui.withStatObject = object("with stats");
    ui.withoutStatObject = object("without stats");
    // For most of these arrays 0 is the layout with stats and 1 the one without. The talent texts
    // differ: there the index is the first or second bonus line.
    for (int v = 0; v < 2; ++v) {
      ui.equippedObjects[v] = object("equipped");
      ui.notEquippedObjects[v] = object("not equipped");
      ui.goldLockedObjects[v] = object("gold locked");
      ui.goldNotLockedObjects[v] = object("gold offered");
      ui.requiredLevelTexts[v] = label("level");
      ui.goldCostTexts[v] = label("gold cost");
      ui.gemCostTexts[v] = label("gem cost");
      ui.talentTexts[v] = label("bonus");
    }
    ui.goldText = label("gold");
    ui.gemText = label("gems");
    ui.levelText = label("level");
    ui.ratingText = label("rating");
    ui.xpFill = &engine::ui::CreateImage(w, canvas, "xp", {});
    ui.skinButton = &engine::ui::CreateButton(w, canvas, "skins", {}, "");
    ui.weaponButton = &engine::ui::CreateButton(w, canvas, "weapons", {}, "");
    ui.mainMenu = object("main");
    ui.settingsMenu = object("settings");
    ui.rateMenu = object("rate");
    ui.mapSelectionMenu = object("maps");
    ui.gemContainer = object("gem container");
    ui.goldContainer = object("gold container");
    // The panels are closed before the first frame, so a panel found open later was opened by the
    // menu or the test.
    ui.settingsMenu->SetActive(false);
    ui.rateMenu->SetActive(false);
    ui.mapSelectionMenu->SetActive(false);
    ui.nameInputField = &engine::ui::CreateInputField(w, canvas, "name", {}, "");
    ui.watchAdButton = object("watch ad");
    ui.watchAdButton->SetActive(false);
    for (int i = 0; i < 5; ++i) ui.starButtons.emplace_back(&engine::ui::CreateImage(w, canvas, "star", {}));
    ui.rateButton = &engine::ui::CreateButton(w, canvas, "rate", {}, "");
    ui.AndroidRatingURI = storeTemplate;
    controller.SetActive(true);
    // The loop stops as soon as the catalogue is built and gives up after 20 frames, a third of a
    // second at this step.
    for (int frame = 0; frame < 20 && !ui.isLoaded; ++frame) Frame();
    // A non-fatal check is used because the fatal kind cannot stand in a function that returns a
    // value; the test goes on after a failure here.
    EXPECT_TRUE(ui.isLoaded);
    return ui;
  }

  // The fixed step turns frame counts into time: 60 calls make one second whatever the speed of
  // the machine.
  void Frame() { world->RunFrame(1.0f / 60.0f); }

  // An unset reference counts as not shown, so a check that something is hidden also passes for a
  // widget that was never wired.
  static bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->ActiveSelf(); }

  std::vector<CharacterData> characters;
  std::vector<WeaponData> weapons;
  // The {0} stands for the package identifier. SetUp() does not reset this field, unlike the
  // catalogue lists.
  std::string storeTemplate = "https://store.example/details?id={0}";
};

}  // namespace test
