// The main menu's catalogue: browsing, the item panel, unlocking and the equipped items a match
// starts with, through a real UIManager on a small fixture catalogue (tests/front_end/menu_fixture.h).

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "tests/front_end/menu_fixture.h"

namespace {

using test::MenuRun;

// These tests drive the menu through its public calls and read the result from widgets, node
// parents, the live record and the store. Each one edits the record or the catalogue first and
// then calls Start(), which hands both to a new UIManager, so a later edit would miss the building
// of the models. The menu keeps two positions per tab, the item on display and the last owned one,
// and much of what follows checks when they part and when they meet again. Tests with a table of
// cases call SetUp() again for each case, so that no purchase or edit carries over.
class MenuCatalogue : public MenuRun {};

TEST_F(MenuCatalogue, BuildsOneModelPerItemAndShowsTheEquippedOnes) {
  Record().ownedCharacterIds = {0, 1};
  // Equipping the second character rather than the first means an index left at zero fails the
  // checks below.
  Record().equippedCharacterId = 1;
  Record().goldOwned = 12345;
  Record().gemsOwned = 70;
  Record().accountLevel = 2;
  Record().accountXp = 1500;
  Record().rating = 37;
  UIManager& ui = Start();
  // The sizes are asserted because the checks below index into both lists.
  ASSERT_EQ(ui.characterList.size(), 3u);
  ASSERT_EQ(ui.weaponList.size(), 3u);
  EXPECT_EQ(ui.currentCharacterIndex, 1);
  EXPECT_EQ(ui.lastOwnedCharacterIndex, 1);
  const engine::GameObject* shown = ui.characterList[1].gameObject.Get();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->ActiveSelf());
  EXPECT_EQ(shown->Parent(), ui.characterContainer.Get());
  EXPECT_FALSE(ui.characterList[0].gameObject->ActiveSelf());
  // Models not on display are kept rather than destroyed: they wait, inactive, under the pool node
  // until browsing brings them to the container.
  EXPECT_EQ(ui.characterList[0].gameObject->Parent(), ui.characterPool.Get());
  // The weapon hangs from the shown character's hand.
  EXPECT_EQ(ui.weaponList[0].gameObject->Parent(), ui.characterList[1].rightHandObject.Get());
  EXPECT_EQ(ui.typeText->Text(), "Character 2/3");
  // Large balances are shortened to one decimal, 12345 to 12.3k, while 70 below is printed in
  // full.
  EXPECT_EQ(ui.goldText->Text(), "12.3k");
  EXPECT_EQ(ui.gemText->Text(), "70");
  // Levels are stored from zero and shown from one, so a stored 2 reads as 3.
  EXPECT_EQ(ui.levelText->Text(), "3");
  // The label shows the stored rating on top of a base of 1000: 37 becomes 1037.
  EXPECT_EQ(ui.ratingText->Text(), "1037");
  EXPECT_FLOAT_EQ(ui.xpFill->FillAmount(), 0.5f);  // 1500 of 3000
}

TEST_F(MenuCatalogue, BrowsingWrapsAndALockedCharacterIsNeverTakenIntoAMatch) {
  UIManager& ui = Start();
  // One step back from index 0 wraps to 2, the last of three, and the step forward further down
  // wraps from 2 to 0.
  ui.ChangeCharacter(-1);
  EXPECT_EQ(ui.currentCharacterIndex, 2);
  EXPECT_EQ(ui.typeText->Text(), "Character 3/3 <color=\"red\">(Locked)</color>");
  // Browsing to a locked character moves only the displayed index; the last owned index stays on
  // 0.
  EXPECT_EQ(ui.lastOwnedCharacterIndex, 0);
  EXPECT_FALSE(ui.characterList[0].gameObject->ActiveSelf());
  EXPECT_TRUE(ui.characterList[2].gameObject->ActiveSelf());
  ui.ChangeCharacter(1);
  EXPECT_EQ(ui.currentCharacterIndex, 0);
  ui.ChangeCharacter(1);  // owned: becomes the one a match takes
  ui.ChangeCharacter(1);  // locked
  EXPECT_EQ(ui.lastOwnedCharacterIndex, 1);

  // The locked third character is on display at this moment, yet choosing a map must equip index
  // 1, the last owned one, and write that to the store.
  ui.OnMapSelected(1);
  EXPECT_EQ(Record().equippedCharacterId, 1);
  EXPECT_EQ(Record().equippedWeaponId, 0);
  EXPECT_EQ(StoredRecord().equippedCharacterId, 1);
  EXPECT_FALSE(Shown(ui.mapSelectionMenu));
}

// The level lock compares stored levels and lets equality through: with a required level of 4,
// account level 3 hides the gold price and 4 shows it. The gem price is expected in both cases.
TEST_F(MenuCatalogue, LockedItemOffersGoldOnlyFromItsLevelAndGemsAlways) {
  struct Case {
    int32_t accountLevel;
    bool goldLocked;
  };
  for (const Case c : {Case{3, true}, Case{4, false}}) {
    SCOPED_TRACE(c.accountLevel);
    // SetUp() reloads the player record, so the account level has to be set after it.
    SetUp();
    Record().accountLevel = c.accountLevel;
    UIManager& ui = Start();
    ui.ChangeCharacter(-1);  // requiredLevel 4, 900 gold, 300 gems; no stats: variant 1
    EXPECT_TRUE(Shown(ui.withoutStatObject));
    EXPECT_FALSE(Shown(ui.withStatObject));
    // Index 1 picks the widgets of the layout without stats, and index 0 those of the layout with
    // stats.
    EXPECT_TRUE(Shown(ui.notEquippedObjects[1]));
    EXPECT_FALSE(Shown(ui.equippedObjects[1]));
    EXPECT_EQ(Shown(ui.goldLockedObjects[1]), c.goldLocked);
    EXPECT_EQ(Shown(ui.goldNotLockedObjects[1]), !c.goldLocked);
    if (c.goldLocked) {
      // The requirement is shown one higher than it is stored, like the account level: 4 reads as
      // lvl 5.
      EXPECT_EQ(ui.requiredLevelTexts[1]->Text(), "lvl 5");
    } else {
      EXPECT_EQ(ui.goldCostTexts[1]->Text(), "900");
    }
    EXPECT_EQ(ui.gemCostTexts[1]->Text(), "300");
  }
}

// A price equal to the balance is accepted and leaves zero; one unit less is refused. Each case
// runs the whole purchase, from browsing to the item through to the sound, the animation, the
// record and the store.
TEST_F(MenuCatalogue, UnlockingSpendsTheBalanceOrRefusesWhenItIsShort) {
  struct Case {
    const char* what;
    int tab;
    int currency;
    int32_t balance;
    bool bought;
  };
  // The third character costs 900 gold or 300 gems; the second weapon 500 gold or 200 gems.
  const Case cases[] = {
      {"character, gold, exactly the price", 0, 0, 900, true},
      {"character, gold, one short", 0, 0, 899, false},
      {"character, gems, exactly", 0, 1, 300, true},
      {"character, gems, one short", 0, 1, 299, false},
      {"weapon, gold, more than enough", 1, 0, 501, true},
      {"weapon, gems, one short", 1, 1, 199, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // The reference is bound after SetUp() has reloaded the record, and it picks the field that
    // this case's currency is paid from.
    int32_t& balance = c.currency == 0 ? Record().goldOwned : Record().gemsOwned;
    balance = c.balance;
    Record().accountLevel = 0;  // the level lock only hides the gold button; the unlock ignores it
    SoundManager& sound = AddSounds();
    UIManager& ui = Start();
    // The copy is taken after Start(), so the comparison for a refusal covers only what browsing
    // and the buy press did.
    const PlayerData before = Record();
    if (c.tab == 0) {
      ui.ChangeCharacter(-1);
    } else {
      ui.ChangeActiveMenu(1);
      ui.ChangeWeapon(1);
    }
    ui.OnBuyPressed(c.currency);
    const int32_t price = c.tab == 0 ? (c.currency == 0 ? 900 : 300) : (c.currency == 0 ? 500 : 200);
    const int32_t after = c.currency == 0 ? Record().goldOwned : Record().gemsOwned;
    const std::vector<int32_t>& owned = c.tab == 0 ? Record().ownedCharacterIds : Record().ownedWeaponIds;
    // Exactly one of the two sources may play, which tells acceptance from refusal even before the
    // record is looked at.
    EXPECT_EQ(sound.itemBuySource->IsPlaying(), c.bought);
    EXPECT_EQ(sound.itemBuyFailSource->IsPlaying(), !c.bought);
    // Whatever was bought, the shown character celebrates; a refusal leaves it idle.
    Frame();
    ASSERT_NE(ui.characterAnimator.Get(), nullptr);
    EXPECT_EQ(ui.characterAnimator->IsInState("Celebrate"), c.bought);
    if (c.bought) {
      EXPECT_EQ(after, c.balance - price);
      // A bought id is expected at the end of the owned list. The fixture's ids equal their
      // positions in the catalogue, so the same number serves for the last owned index.
      EXPECT_EQ(owned.back(), c.tab == 0 ? 2 : 1);
      EXPECT_EQ(c.tab == 0 ? ui.lastOwnedCharacterIndex : ui.lastOwnedWeaponIndex, c.tab == 0 ? 2 : 1);
      // The whole record is compared, so the new balance and the new item must both have reached
      // the store.
      EXPECT_EQ(StoredRecord(), Record());
      EXPECT_EQ(ui.typeText->Text(), c.tab == 0 ? "Character 3/3" : "Weapon 2/3");
      EXPECT_EQ((c.currency == 0 ? ui.goldText : ui.gemText)->Text(), std::to_string(c.balance - price));
    } else {
      EXPECT_EQ(Record(), before);
      // SetUp() emptied the store, so finding no record shows that a refused purchase wrote
      // nothing.
      EXPECT_FALSE(Store().Read("playerData").Found());
    }
  }
}

// The first line takes the first talent if there is one, then health, then gold, and shows just
// one of them: health 20 with gold 10 gives only the health text. The second line belongs to the
// second talent. With none of these set, the item uses the layout without stats.
TEST_F(MenuCatalogue, WeaponBonusLinesAndTheLayoutTheyChoose) {
  struct Case {
    const char* what;
    Talent talent1;
    Talent talent2;
    int32_t maxHp;
    int32_t bonusGold;
    const char* first;  // nullptr: the layout without stats
    const char* second;
  };
  const Case cases[] = {
      {"health before gold", Talent::NONE, Talent::NONE, 20, 10, "+20% Max Health", ""},
      {"gold alone", Talent::NONE, Talent::NONE, 0, 25, "+25% Bonus Gold", ""},
      {"nothing at all", Talent::NONE, Talent::NONE, 0, 0, nullptr, ""},
      {"a second talent alone", Talent::NONE, Talent::FIREBALL_DOT, 0, 0, "", "+Burn"},
      {"talents by their names", Talent::FIREBALL_DOT, Talent::MOVEMENT_SPEED, 20, 0, "+Burn", "+Move Speed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // These edits sit between SetUp(), which rebuilds the weapons, and Start(), which passes them
    // to the menu.
    weapons[1].talent1 = c.talent1;
    weapons[1].talent2 = c.talent2;
    weapons[1].maxHpPercentage = c.maxHp;
    weapons[1].bonusGoldPercentage = c.bonusGold;
    UIManager& ui = Start();
    ui.ChangeActiveMenu(1);
    ui.ChangeWeapon(1);
    // An empty first line is not the same as a missing one: with only a second talent the layout
    // with stats is still chosen, and its first line is blank.
    const bool stats = c.first != nullptr;
    EXPECT_EQ(Shown(ui.withStatObject), stats);
    EXPECT_EQ(Shown(ui.withoutStatObject), !stats);
    const int v = stats ? 0 : 1;
    EXPECT_TRUE(Shown(ui.notEquippedObjects[v]));
    EXPECT_EQ(ui.gemCostTexts[v]->Text(), "200");
    if (stats) {
      EXPECT_EQ(ui.talentTexts[0]->Text(), c.first);
    }
    // This index is the line number, not the layout, so the second line is checked in both
    // layouts.
    EXPECT_EQ(ui.talentTexts[1]->Text(), c.second);
  }
}

TEST_F(MenuCatalogue, LeavingATabPutsItsLastOwnedItemBackAndTurnsTheTurntable) {
  UIManager& ui = Start();
  ui.ChangeCharacter(-1);  // locked
  ui.ChangeActiveMenu(1);
  // Leaving the tab drops the locked character at index 2 and returns to the last owned one at 0.
  EXPECT_EQ(ui.currentCharacterIndex, 0);
  EXPECT_TRUE(ui.characterList[0].gameObject->ActiveSelf());
  EXPECT_FALSE(ui.characterList[2].gameObject->ActiveSelf());
  EXPECT_FLOAT_EQ(ui.targetCharacterAngle, 90.0f);
  // The button of the open tab cannot be pressed, while the other one can.
  EXPECT_FALSE(ui.weaponButton->Pressable());
  EXPECT_TRUE(ui.skinButton->Pressable());
  EXPECT_EQ(ui.typeText->Text(), "Weapon 1/3");

  ui.ChangeWeapon(-1);  // the third weapon, locked
  // The hand is that of character 0, because the tab change above has already swapped the locked
  // character out.
  EXPECT_EQ(ui.weaponList[2].gameObject->Parent(), ui.characterList[0].rightHandObject.Get());
  ui.ChangeActiveMenu(0);
  EXPECT_EQ(ui.currentWeaponIndex, 0);
  EXPECT_FALSE(ui.weaponList[2].gameObject->ActiveSelf());
  // A weapon taken off display must leave the hand for the pool as well as be switched off.
  EXPECT_EQ(ui.weaponList[2].gameObject->Parent(), ui.weaponPool.Get());
  EXPECT_FLOAT_EQ(ui.targetCharacterAngle, 180.0f);
}

TEST_F(MenuCatalogue, TurntableTurnsItselfToTheTabAndFollowsADrag) {
  UIManager& ui = Start();
  engine::GameObject& table = *ui.characterContainer;
  for (int frame = 0; frame < 40; ++frame) Frame();  // 6 degrees a frame: 180 within 30 frames
  EXPECT_NEAR(table.transform.Yaw(), 180.0f, 0.01f);

  ui.rotateSpeed = 2.0f;
  engine::InputSystem& input = world->System<engine::InputSystem>();
  input.InjectPointerDown(1, engine::Vec2(400.0f, 300.0f));
  // The press gets a frame of its own, so the drag has begun before the pointer moves.
  Frame();
  EXPECT_TRUE(ui.isCharacterRotatingWithMouse);
  // Grabbing the turntable ends its automatic turn; otherwise the two would work against each
  // other.
  EXPECT_FALSE(ui.isCharachterRotating);
  input.InjectPointerMove(1, engine::Vec2(460.0f, 320.0f));  // 60 pixels right: 30 degrees less
  Frame();
  EXPECT_NEAR(table.transform.Yaw(), 150.0f, 0.01f);
  input.InjectPointerUp(1, engine::Vec2(460.0f, 320.0f));
  Frame();
  Frame();
  EXPECT_FALSE(ui.isCharacterRotatingWithMouse);
  EXPECT_NEAR(table.transform.Yaw(), 150.0f, 0.01f);  // stays where the drag left it

  // Changing tab starts the automatic turn again from wherever the drag ended: 150 to 90 is 60
  // degrees, or ten frames at 6 degrees each.
  ui.ChangeActiveMenu(1);
  for (int frame = 0; frame < 40; ++frame) Frame();
  EXPECT_NEAR(table.transform.Yaw(), 90.0f, 0.01f);
}

}  // namespace
