// The talent panel through the real HUD content: opening for pending picks, the picks and their
// animations' events, the automatic pick, the offers drawn from the pool, the top-talent strip and
// the journal's offers.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <vector>

#include "engine/input/input_action_system.h"
#include "engine/input/input_system.h"
#include "engine/ui/ui_image.h"
#include "match_ui/joystick.h"
#include "tests/match_ui/talent_fixture.h"

namespace {

using test::TalentArena;

// A set drops repeats, so a size of 3 means that the three buttons offer three different talents.
std::set<Talent> Offers(const GUIManager& gui) {
  std::set<Talent> out;
  for (const auto& b : gui.talentButtons) out.insert(b->talent);
  return out;
}

}  // namespace

TEST_F(TalentArena, TwoLevelRisesOpenThePanelOnceAndEachPickShowsTheNextChoicesForTheLevelBefore) {
  // Level 1 to 3 at once: the panel opens once, drawn for level 2 (no multicast or explosion yet).
  player->level = 1;
  // Both rises come before any frame runs. The first opens the panel and draws the choices; the
  // second just adds to the pending count, hence a single offer in the journal.
  GainLevels(2);
  ASSERT_EQ(player->level, 3);
  EXPECT_EQ(player->talentsReady, 2);
  EXPECT_EQ(Count(), "2");
  EXPECT_EQ(PanelState(), "TalentsAppear");
  EXPECT_EQ(Events("talent_offer").size(), 1u);
  // Drawing an offer takes it out of availableTalents, which leaves 4 of the 7.
  EXPECT_EQ(player->availableTalents.size(), 7u - 3u) << "level 2's pool of 7, less the three offers";
  EXPECT_EQ(Offers(*gui).size(), 3u);
  Seconds(0.5f);

  // A pick with another waiting hurries, then stays open with three new choices, again for level 2.
  gui->TalentPicked(1);
  // The talent is gained at the press itself, while the pending count goes down later, at the
  // animation's first event.
  EXPECT_EQ(TalentsTaken(), 1);
  // Buttons are numbered from 0 and the animator's states from 1, so button 1 plays "Picked2".
  EXPECT_EQ(PanelState(), "Picked2");
  EXPECT_FLOAT_EQ(gui->talentAnimator->Speed(), 2.0f);
  // At double speed the event 0.3 s into the clip arrives after 0.15 s, so 0.2 s is just past it;
  // the speed must then be back to normal.
  Seconds(0.2f);  // the first event, 0.3 s into the clip at double speed
  EXPECT_EQ(PanelState(), "TalentsIdle");
  EXPECT_FLOAT_EQ(gui->talentAnimator->Speed(), 1.0f);
  EXPECT_EQ(player->talentsReady, 1);
  EXPECT_EQ(Count(), "1");
  EXPECT_EQ(Offers(*gui).size(), 3u);
  EXPECT_FALSE(Offers(*gui).contains(Talent::FIREBALL_MULTICAST));
  EXPECT_FALSE(Offers(*gui).contains(Talent::FIREBALL_EXPLOSION));

  // The last pick closes the panel; the end event finds nothing pending.
  const Talent last = Offer(2);
  // The last offer may be the same talent as the first pick, in which case the count is already 1,
  // so the test compares with the count before.
  const int32_t before = player->TalentCount(last);
  gui->TalentPicked(2);
  // With no further pick waiting the clip runs at normal speed, and a second is long enough to
  // pass both of its events.
  Seconds(1.0f);
  EXPECT_EQ(player->TalentCount(last), before + 1);
  EXPECT_EQ(player->talentsReady, 0);
  EXPECT_EQ(Count(), "0");
  EXPECT_EQ(PanelState(), "Picked3");
  EXPECT_EQ(TalentsTaken(), 2);

  // The journal has an offer for each time the panel showed choices: the player's id, three names.
  const std::vector<nlohmann::json> offers = Events("talent_offer");
  // Two, for the opening and for the new choices after the first pick; the last pick showed none
  // and so adds nothing.
  ASSERT_EQ(offers.size(), 2u);
  nlohmann::json playerId;
  // The id is taken from the journal's own spawn events. If none is marked as the player's,
  // playerId stays null and the assertion below stops the test.
  for (const auto& spawn : Events("spawn")) {
    if (spawn["player"] == true) playerId = spawn["id"];
  }
  ASSERT_FALSE(playerId.is_null());
  for (const auto& offer : offers) {
    EXPECT_EQ(offer["id"], playerId);
    ASSERT_EQ(offer["choices"].size(), 3u);
    for (const auto& name : offer["choices"])
      EXPECT_TRUE(TalentFromName(name.get<std::string>()).has_value());
  }
}

TEST_F(TalentArena, APickEarnedWhileThePanelClosesReopensItAtTheEndEvent) {
  GainLevels(1);
  Seconds(0.5f);
  gui->TalentPicked(0);
  // No other pick is waiting, so the clip is not hurried and its first event comes at 0.3 s.
  Seconds(0.35f);  // past the first event: the count is spent and the panel fades
  EXPECT_EQ(player->talentsReady, 0);
  GainLevels(1);  // the player's character opens it at once (count 0 to 1)
  EXPECT_EQ(PanelState(), "TalentsAppear");
  EXPECT_EQ(Count(), "1");
  // While one pick is still running a second press would be ignored, as the next test shows, so
  // this one counts only because reopening has ended the first.
  gui->TalentPicked(0);
  EXPECT_EQ(TalentsTaken(), 2) << "reopening ends the pick that was closing";
}

TEST_F(TalentArena, OnePickIsTakenOnceHoweverManyPressesArriveBeforeItsFirstEvent) {
  GainLevels(2);
  Seconds(0.5f);
  gui->TalentPicked(0);
  // Falls before the first pick's event and is dropped, although two picks are pending and a
  // different button is pressed.
  gui->TalentPicked(1);
  EXPECT_EQ(TalentsTaken(), 1);
  // The gamepad's South pressed, released and pressed again inside the hurried animation.
  engine::GameObject& stick = world->CreateObject("Joystick");
  // The joystick brings the gamepad's talent buttons and the number keys to the panel.
  stick.AddComponent<Joystick>();
  Frames(1);
  engine::GamepadState& pad = world->System<engine::InputActionSystem>().VirtualGamepad();
  pad.SetButton(engine::GamepadControl::kButtonSouth, true);
  Frames(1);
  pad.Clear();
  Frames(1);
  pad.SetButton(engine::GamepadControl::kButtonSouth, true);
  Frames(1);
  pad.Clear();
  EXPECT_EQ(TalentsTaken(), 1);
  EXPECT_EQ(player->talentsReady, 2) << "nothing is taken off the count before the first event";
  // The hurried clip reaches its first event after 0.15 s, so by now one pick has come off the
  // count and the panel accepts the next.
  Seconds(0.3f);
  EXPECT_EQ(player->talentsReady, 1);
  // The next pick is taken as usual, by the keys too.
  world->System<engine::InputSystem>().InjectKey(engine::Key::k3, true);
  Frames(1);
  world->System<engine::InputSystem>().InjectKey(engine::Key::k3, false);
  Seconds(1.0f);
  EXPECT_EQ(TalentsTaken(), 2);
  EXPECT_EQ(player->talentsReady, 0);
}

TEST_F(TalentArena, NothingOfThePanelActsWithoutALivingPlayersCharacter) {
  GainLevels(2);
  Seconds(0.5f);
  // The character dies with two picks pending and the panel open, so every action below would have
  // something to do if it did not check for a living player.
  player->Die();
  ASSERT_TRUE(player->isDead);
  engine::GameObject& stick = world->CreateObject("Joystick");
  stick.AddComponent<Joystick>();
  Frames(1);
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  // Covers the ways into the panel: a press, the automatic pick, both animation events and a key.
  const Case cases[] = {
      {"TalentPicked", [&] { gui->TalentPicked(0); }},
      {"AutoTalentPicked", [&] { gui->AutoTalentPicked(); }},
      {"TalentAnimationOverFast", [&] { gui->TalentAnimationOverFast(); }},
      {"TalentAnimationOver", [&] { gui->TalentAnimationOver(); }},
      {"key 2",
       [&] {
         world->System<engine::InputSystem>().InjectKey(engine::Key::k2, true);
         Frames(1);
         world->System<engine::InputSystem>().InjectKey(engine::Key::k2, false);
         Frames(1);
       }},
  };
  // Copied after the offers were drawn. Nothing is reset between the cases, as none of them may
  // change anything; the label tells which one did.
  const auto pool = player->availableTalents;
  for (const Case& c : cases) {
    c.act();
    EXPECT_EQ(player->talentsReady, 2) << c.what;
    EXPECT_EQ(TalentsTaken(), 0) << c.what;
    EXPECT_EQ(player->availableTalents, pool) << c.what;
  }
}

TEST_F(TalentArena, TheAutomaticPickPrefersMulticastThenBounceThenExplosionElseChoosesAtRandom) {
  using enum Talent;
  struct Case {
    std::array<Talent, 3> offers;
    int32_t bounceTaken;
    // Multicast wins wherever it stands among the offers. Bounce comes next while fewer than two
    // are held: with 1 it is taken, with 2 the choice passes to explosion. With neither of those
    // on offer, any of the three may be picked.
    Talent expected;  // NONE: any of the three
  } const cases[] = {
      {{MOVEMENT_SPEED, FIREBALL_MULTICAST, FIREBALL_RANGE}, 0, FIREBALL_MULTICAST},
      {{FIREBALL_BOUNCE, FIREBALL_EXPLOSION, FIREBALL_MULTICAST}, 0, FIREBALL_MULTICAST},
      {{FIREBALL_DAMAGE, FIREBALL_EXPLOSION, FIREBALL_BOUNCE}, 1, FIREBALL_BOUNCE},
      {{FIREBALL_DAMAGE, FIREBALL_EXPLOSION, FIREBALL_BOUNCE}, 2, FIREBALL_EXPLOSION},
      {{FIREBALL_DAMAGE, FIREBALL_DOT, FIREBALL_BOUNCE}, 2, NONE},
  };
  for (const Case& c : cases) {
    player->talents.fill(0);
    player->talents[static_cast<size_t>(FIREBALL_BOUNCE)] = c.bounceTaken;
    player->talentsReady = 1;
    // Writes the offers straight onto the buttons, so the case does not depend on the random draw
    // or on the level's pool.
    for (size_t i = 0; i < 3; ++i) gui->talentButtons[i]->talent = c.offers[i];
    gui->AutoTalentPicked();
    // The automatic pick spends the pending count at once, without waiting for an animation event
    // as a press does.
    EXPECT_EQ(player->talentsReady, 0);
    EXPECT_EQ(TalentsTaken(), c.bounceTaken + 1);
    if (c.expected != NONE) {
      EXPECT_EQ(player->TalentCount(c.expected), c.expected == FIREBALL_BOUNCE ? c.bounceTaken + 1 : 1);
    } else {
      int taken = 0;
      // Leaves out the bounces given beforehand: if the random choice is bounce, its count is 3,
      // and 3 - 2 = 1 is the one taken here.
      for (Talent t : c.offers) taken += player->TalentCount(t) - (t == FIREBALL_BOUNCE ? c.bounceTaken : 0);
      EXPECT_EQ(taken, 1) << "one of the offers";
    }
  }

  // Three pending at once: all made, the count left as it was, no pick event afterwards.
  player->talents.fill(0);
  player->level = 5;
  GainLevels(3);
  EXPECT_EQ(Count(), "3");
  gui->AutoTalentPicked();
  // A state of its own, beyond the three that belong to the buttons.
  EXPECT_EQ(PanelState(), "Picked4");
  EXPECT_EQ(TalentsTaken(), 3);
  EXPECT_EQ(player->talentsReady, 0);
  // The text keeps the old number although nothing is pending any more.
  EXPECT_EQ(Count(), "3");
  Seconds(1.0f);
  // The animation has played on by now; an event that took one more off the count would have made
  // it negative.
  EXPECT_EQ(player->talentsReady, 0);
}

TEST_F(TalentArena, TheThreeOffersDifferAndComeFromTheLevelsPool) {
  using enum Talent;
  struct Case {
    int32_t level;
    std::vector<std::pair<Talent, int32_t>> taken;
    std::vector<Talent> neverOffered;
  } const cases[] = {
      {1, {}, {FIREBALL_MULTICAST, FIREBALL_EXPLOSION, FIREBALL_BOUNCE, FIREBALL_SPEED}},
      {3, {}, {FIREBALL_BOUNCE, FIREBALL_SPEED}},
      {4,
       {{FIREBALL_MULTICAST, 1}, {MOVEMENT_SPEED, 3}, {FIREBALL_CD, 5}},
       {FIREBALL_MULTICAST, MOVEMENT_SPEED, FIREBALL_CD}},
  };
  for (const Case& c : cases) {
    player->talents.fill(0);
    for (const auto& [t, n] : c.taken) player->talents[static_cast<size_t>(t)] = n;
    std::set<Talent> seen;
    // The draw is random, so a single round could miss a forbidden talent by luck; twenty rounds
    // look at sixty offers.
    for (int round = 0; round < 20; ++round) {
      // Every opening removes its offers from the pool, so each round has to start from a full
      // one.
      player->ResetAvailableTalents(c.level);
      // Copied before the panel opens, because the offers are no longer in availableTalents
      // afterwards.
      const std::vector<int32_t> pool = player->availableTalents;
      player->talentsReady = 1;
      gui->OpenTalentUI(c.level);
      EXPECT_EQ(Offers(*gui).size(), 3u) << "level " << c.level;
      EXPECT_EQ(player->availableTalents.size(), pool.size() - 3);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NE(std::find(pool.begin(), pool.end(), static_cast<int32_t>(Offer(i))), pool.end());
        seen.insert(Offer(i));
      }
    }
    for (Talent t : c.neverOffered)
      EXPECT_FALSE(seen.contains(t)) << TalentName(t) << " at level " << c.level;
  }
}

TEST_F(TalentArena, TheStripShowsATalentFromItsFirstPickAndCountsFromTheSecond) {
  // The text sits inside its slot, and it is the slot, its parent, that is shown or hidden.
  auto slot = [&](Talent t) { return gui->topTalentTexts[static_cast<size_t>(t)]->Object().Parent(); };
  auto label = [&](Talent t) { return gui->topTalentTexts[static_cast<size_t>(t)]->Text(); };
  ASSERT_EQ(gui->topTalentTexts.size(), 10u);
  EXPECT_FALSE(slot(Talent::FIREBALL_DOT)->ActiveSelf());
  player->GainTalent(Talent::FIREBALL_DOT);
  EXPECT_TRUE(slot(Talent::FIREBALL_DOT)->ActiveSelf());
  // A single pick shows the icon with an empty text; the number appears once there is more than
  // one.
  EXPECT_EQ(label(Talent::FIREBALL_DOT), "");
  player->GainTalent(Talent::FIREBALL_DOT);
  player->GainTalent(Talent::FIREBALL_DOT);
  EXPECT_EQ(label(Talent::FIREBALL_DOT), "3");

  // A weapon's FIREBALL_SPEED counts but has no slot; values without a count change nothing.
  player->GainTalent(Talent::FIREBALL_SPEED);
  EXPECT_EQ(player->TalentCount(Talent::FIREBALL_SPEED), 1);
  const auto counts = player->talents;
  // Values that have no counter, below and above the valid range among them, must leave the whole
  // array as it was.
  for (int32_t value : {11, 12, 13, -1, 99}) player->GainTalent(static_cast<Talent>(value));
  EXPECT_EQ(player->talents, counts);
  int shown = 0;
  for (const auto& text : gui->topTalentTexts) shown += text->Object().Parent()->ActiveSelf() ? 1 : 0;
  // Still just the burn's slot: the gain of FIREBALL_SPEED and the values without a count have
  // opened no other.
  EXPECT_EQ(shown, 1);

  gui->ResetTopTalents();
  EXPECT_FALSE(slot(Talent::FIREBALL_DOT)->ActiveSelf());
}

TEST_F(TalentArena, AButtonShowsItsTalentsNameAndIconFromTheTables) {
  using enum Talent;
  struct Case {
    Talent talent;
    const char* name;
    int icon;  // -1: the icon stays as it was
  } const cases[] = {
      {FIREBALL_CD, "Cooldown", 0},
      {FIREBALL_DAMAGE, "Damage", 1},
      {FIREBALL_KNOCKBACK, "Knockback", 2},
      {FIREBALL_RANGE, "Range", 3},
      {FIREBALL_SIZE, "Fireball Size", 4},
      {MOVEMENT_SPEED, "Move Speed", 5},
      {FIREBALL_MULTICAST, "Multicast", 6},
      {FIREBALL_BOUNCE, "Bounce", 7},
      {FIREBALL_DOT, "Burn", 8},
      {FIREBALL_EXPLOSION, "Explosion", 9},
      {FIREBALL_SPEED, "Fireball Speed", -1},
      {RESTORE_HP, "Fireball Speed", -1},
      {numberOfTypes, "ERROR", -1},
      {NONE, "ERROR", -1},
      {static_cast<Talent>(42), "ERROR", -1},
  };
  TalentButton& button = *gui->talentButtons[0];
  // Checked before the loop, which reads the sprites at positions 0 to 9.
  ASSERT_GE(button.sprites.size(), 10u);
  for (const Case& c : cases) {
    EXPECT_EQ(TalentButton::GetTalentName(c.talent), c.name) << static_cast<int>(c.talent);
    // Puts a known icon in place first, so that a talent without one of its own can be seen to
    // leave it there.
    button.icon->SetSprite(button.sprites[5]);
    button.SetTalentIcon(c.talent);
    const engine::UiSprite expected = button.sprites[static_cast<size_t>(c.icon < 0 ? 5 : c.icon)];
    const engine::AtlasRegion& shown = button.icon->GetSprite().region;
    // Page and corner together identify the sprite's place in the atlas, so the picture itself
    // need not be compared.
    EXPECT_TRUE(shown.page == expected.region.page && shown.x == expected.region.x &&
                shown.y == expected.region.y)
        << static_cast<int>(c.talent);
  }
  // Initialize shows what it drew.
  player->ResetAvailableTalents(4);
  button.Initialize();
  // Which talent is drawn is left to chance, so the expected name comes from the button's own
  // talent.
  EXPECT_EQ(button.talentName->Text(), TalentButton::GetTalentName(button.talent));
}
