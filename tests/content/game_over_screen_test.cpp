// The game-over screen as the arena builds it, headless: after the player's character dies, its
// buttons answer a press, the keyboard (arrows, Enter) and a gamepad (d-pad, South), and play again
// brings a new player's character into the running arena.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "content/match_scene.h"
#include "engine/core/contact.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/input/input_action_system.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "match/arena_host.h"
#include "match/enemy.h"
#include "match/lava_checker.h"
#include "match/match_manager.h"
#include "match/match_vocabulary.h"
#include "match/player_manager.h"
#include "match_ui/gui_manager.h"
#include "tests/platform/temp_dir.h"
#include "tests/ui/screen_box.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The three ways of pressing a button. The test below runs once for each, with the same start and
// the same checks at the end.
enum class Way { kPointer, kKeyboard, kGamepad };

// Starts a match without a window and offers a helper for each kind of input. The helpers run the
// frames after their input themselves, since nothing reacts to it until the world moves on.
class GameOverButtons : public ::testing::TestWithParam<Way> {
 protected:
  void SetUp() override {
    world = std::make_unique<engine::World>(9);
    engine::PlatformConfig config;
    config.dataDir = dataDir.Path();
    config.headless = true;
    world->AddSystem(std::make_unique<engine::Platform>(*world, config));
    // These three point to systems that the world owns, so they are good only while it lives.
    input = &world->System<engine::InputSystem>();
    actions = &world->System<engine::InputActionSystem>();
    canvas = &world->System<engine::CanvasSystem>();
    content::RegisterMatchScenes(*world);
    content::LoadMatch(*world, 0);
    // 2.5 s of game time, after which the player's character has to be there for the test to
    // begin.
    Frames(150);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->RunFrame(kFrame);
  }
  // Press and release are both handed in before a frame runs, so the key has to count even when it
  // is down for less than a frame.
  void Key(engine::Key key) {
    input->InjectKey(key, true);
    input->InjectKey(key, false);
    Frames(2);
  }
  // Unlike a key, the button is held over two frames and then let go for two more, so that the
  // next press starts from a released button.
  void Pad(engine::GamepadControl button) {
    actions->VirtualGamepad().SetButton(button, true);
    Frames(2);
    actions->VirtualGamepad().SetButton(button, false);
    Frames(2);
  }
  // Finds a button on the game-over card by name. A missing manager, card, child or component
  // gives null, which the test asserts on, so a lookup that fails doesn't crash it.
  engine::Button* ScreenButton(const char* name) {
    GUIManager* gui = GUIManager::instance.Get();
    engine::GameObject* card = gui ? gui->currentXpFill->Object().Parent() : nullptr;
    engine::GameObject* found = card ? card->FindChild(name) : nullptr;
    return found ? found->GetComponent<engine::Button>() : nullptr;
  }

  // Declared before the world, so the folder is removed after the world that uses it.
  test::TempDir dataDir;
  std::unique_ptr<engine::World> world;
  engine::InputSystem* input = nullptr;
  engine::InputActionSystem* actions = nullptr;
  engine::CanvasSystem* canvas = nullptr;
};

}  // namespace

TEST_P(GameOverButtons, PlayAgainStartsANewLifeInTheSameArena) {
  // A Ref, not an address: the next life's character may be made in the storage of this one.
  engine::Ref<PlayerManager> first = PlayerManager::instance;
  ASSERT_TRUE(first);
  first->TakeDamage(1.0e6f, nullptr);
  Frames(95);  // the HUD fades out, the screen comes in
  ASSERT_TRUE(MatchManager::instance->isGameOver);
  engine::Button* play = ScreenButton("play_again");
  engine::Button* menu = ScreenButton("menu");
  ASSERT_TRUE(play && menu);

  switch (GetParam()) {
    case Way::kPointer: {
      engine::Vec2 corners[4];
      play->Rect()->ScreenCorners(corners);
      const engine::Vec2 centre = (corners[0] + corners[2]) * 0.5f;
      input->InjectPointerDown(engine::InputSystem::kMouseTouchId, centre);
      Frames(1);
      input->InjectPointerUp(engine::InputSystem::kMouseTouchId, centre);
      Frames(1);
      break;
    }
    case Way::kKeyboard:
      Key(engine::Key::kRight);  // shows the focus, on play again
      EXPECT_EQ(canvas->Focused(), play);
      Key(engine::Key::kLeft);
      EXPECT_EQ(canvas->Focused(), menu);
      Key(engine::Key::kRight);
      EXPECT_EQ(canvas->Focused(), play);
      Key(engine::Key::kReturn);
      break;
    case Way::kGamepad:
      Pad(engine::GamepadControl::kDpadRight);
      EXPECT_EQ(canvas->Focused(), play);
      Pad(engine::GamepadControl::kDpadLeft);
      EXPECT_EQ(canvas->Focused(), menu);
      Pad(engine::GamepadControl::kDpadRight);
      Pad(engine::GamepadControl::kButtonSouth);
      break;
  }
  Frames(150);
  EXPECT_FALSE(MatchManager::instance->isGameOver);
  PlayerManager* next = PlayerManager::instance.Get();
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(first.IsSame(next));
  EXPECT_FALSE(next->isDead);
  EXPECT_FALSE(GUIManager::instance->watchAdObject->ActiveSelf());
}

namespace {
// Counts the interface sounds the arena asks for, in place of the start-up object's.
class CountedSounds : public GameSounds {
 public:
  void PlayButtonSound() override { ++buttonSounds; }
  void PlayLevelUpSound() override {}
  void PlayWatchAdSound() override {}
  engine::Routine FadeInMenuBgLoop() override { co_return; }
  engine::Routine FadeOutMenuBgLoop() override { co_return; }
  engine::Routine FadeInGameBgLoop(engine::Ref<engine::AudioSource>) override { co_return; }
  engine::Routine FadeOutGameBgLoop(engine::Ref<engine::AudioSource>) override { co_return; }
  int buttonSounds = 0;
};
// The screen's tests for which the way a button is pressed does not matter.
class GameOverInArena : public GameOverButtons {};
}  // namespace

// The character model on the screen leaves with the screen: the camera that draws it over the
// match (layer 18 only) is on while the screen shows and off once play again has hidden it.
TEST_F(GameOverInArena, TheModelLeavesWithTheScreen) {
  engine::GameObject* cameraObject = world->FindObject(ArenaNodes::kGameOverCamera);
  ASSERT_TRUE(cameraObject);
  const engine::Camera* camera = cameraObject->GetComponent<engine::Camera>();
  ASSERT_TRUE(camera);
  EXPECT_FALSE(camera->IsActiveAndEnabled()) << "nothing to show before the first game over";
  PlayerManager::instance->TakeDamage(1.0e6f, nullptr);
  Frames(95);
  ASSERT_TRUE(MatchManager::instance->isGameOver);
  EXPECT_TRUE(camera->IsActiveAndEnabled());
  ASSERT_TRUE(ScreenButton("play_again")->Click());
  Frames(150);
  ASSERT_FALSE(MatchManager::instance->isGameOver);
  EXPECT_FALSE(camera->IsActiveAndEnabled()) << "the model would stand over the next life";
}

// Switching away from the window mid-match opens the pause panel as Escape does, and coming back
// leaves it to the player; on the game-over screen it opens nothing.
TEST_F(GameOverInArena, LosingTheWindowsFocusOpensThePausePanelOutsideTheScreen) {
  GUIManager* gui = GUIManager::instance.Get();
  ASSERT_NE(gui, nullptr);
  ASSERT_FALSE(gui->IsPauseOpen());
  input->InjectFocus(false);
  Frames(2);
  EXPECT_TRUE(gui->IsPauseOpen());
  input->InjectFocus(true);
  Frames(30);
  EXPECT_TRUE(gui->IsPauseOpen()) << "coming back closed the panel";
  EXPECT_FALSE(MatchManager::instance->isGameOver) << "the match ran on behind it";
  // A second loss with the panel open leaves it as it is.
  input->InjectFocus(false);
  Frames(2);
  EXPECT_TRUE(gui->IsPauseOpen());
  input->InjectFocus(true);
  Key(engine::Key::kEscape);
  ASSERT_FALSE(gui->IsPauseOpen());

  PlayerManager::instance->TakeDamage(1.0e6f, nullptr);
  Frames(95);
  ASSERT_TRUE(MatchManager::instance->isGameOver);
  input->InjectFocus(false);
  Frames(2);
  EXPECT_FALSE(gui->IsPauseOpen()) << "the pause panel opened over the game-over screen";
}

// The player dies with the pause panel open: the HUD fades out with it and the screen comes in
// where it was. A tap in the screen's first moment presses nothing there; a little later it does.
TEST_F(GameOverInArena, ATapInTheScreensFirstMomentPressesNothing) {
  GUIManager::instance->OnPausePressed();
  engine::Ref<PlayerManager> first = PlayerManager::instance;
  first->TakeDamage(1.0e6f, nullptr);
  const auto shown = [&] {
    engine::Button* play = ScreenButton("play_again");
    const engine::OpacityGroup* group =
        play ? play->Object().Parent()->Parent()->GetComponent<engine::OpacityGroup>() : nullptr;
    return group && group->Opacity() > 0.0f;
  };
  for (int i = 0; i < 300 && !shown(); ++i) Frames(1);
  ASSERT_TRUE(shown());
  const auto tap = [&](engine::Button& button) {
    engine::Vec2 corners[4];
    button.Rect()->ScreenCorners(corners);
    const engine::Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    input->InjectPointerDown(engine::InputSystem::kMouseTouchId, centre);
    Frames(1);
    input->InjectPointerUp(engine::InputSystem::kMouseTouchId, centre);
    Frames(1);
  };
  engine::GameObject* offer = GUIManager::instance->watchAdObject.Get();
  offer->SetActive(true);  // an ad was ready
  Frames(1);
  tap(*offer->FindChild("watch_ad")->GetComponent<engine::Button>());
  EXPECT_TRUE(offer->ActiveSelf()) << "the bonus offer took the tap";
  tap(*ScreenButton("play_again"));
  Frames(150);
  EXPECT_TRUE(MatchManager::instance->isGameOver) << "play again took the tap";

  tap(*ScreenButton("play_again"));
  Frames(150);
  EXPECT_FALSE(MatchManager::instance->isGameOver);
  ASSERT_NE(PlayerManager::instance.Get(), nullptr);
  EXPECT_FALSE(first.IsSame(PlayerManager::instance));
}

// Every button of the screen clicks as the HUD's other buttons do.
TEST_F(GameOverInArena, EachButtonPlaysTheButtonSound) {
  CountedSounds& sounds = world->CreateObject("Sounds").AddComponent<CountedSounds>();
  GameSounds::current = &sounds;
  PlayerManager::instance->TakeDamage(1.0e6f, nullptr);
  Frames(95);
  ASSERT_TRUE(MatchManager::instance->isGameOver);
  GUIManager::instance->watchAdObject->SetActive(true);
  engine::GameObject* offer = GUIManager::instance->watchAdObject.Get();
  engine::GameObject* watch = offer->FindChild("watch_ad");
  ASSERT_TRUE(watch);
  const struct {
    const char* name;
    engine::Button* button;
  } buttons[] = {{"watch_ad", watch->GetComponent<engine::Button>()},
                 {"menu", ScreenButton("menu")},
                 {"play_again", ScreenButton("play_again")}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.name);
    ASSERT_TRUE(b.button);
    const int before = sounds.buttonSounds;
    EXPECT_TRUE(b.button->Click());
    EXPECT_EQ(sounds.buttonSounds, before + 1);
  }
  GameSounds::current = nullptr;
}

// The card leaves no empty slot where the bonus offer is not: without an ad, or once it is taken,
// the buttons stand close under the rating; with one, the offer fills the space between them.
TEST_F(GameOverInArena, TheCardClosesUpWithoutTheOffer) {
  world->System<engine::Screen>().SetSize(engine::Vec2(1280.0f, 720.0f));
  PlayerManager::instance->TakeDamage(1.0e6f, nullptr);
  Frames(95);
  ASSERT_TRUE(MatchManager::instance->isGameOver);
  GUIManager& gui = *GUIManager::instance;
  engine::GameObject* offer = gui.watchAdObject.Get();
  engine::GameObject* card = offer->Parent();
  const auto box = [](engine::GameObject& object) { return test::BoxOf(engine::UiRect::Of(object)); };
  const auto gap = [&] {
    return box(*card->FindChild("rating")).min.y - box(*card->FindChild("menu")).max.y;
  };
  float slotHeight = 0.0f;
  for (const bool offered : {true, false, true}) {
    SCOPED_TRACE(offered ? "offered" : "not offered");
    offer->SetActive(offered);
    Frames(2);
    const test::ScreenBox whole = box(*card), rating = box(*card->FindChild("rating")),
                          buttons = box(*card->FindChild("menu")), slot = box(*offer);
    EXPECT_TRUE(rating.Inside(whole) && buttons.Inside(whole));
    if (offered) {
      slotHeight = slot.max.y - slot.min.y;
      EXPECT_GT(slot.min.y, buttons.max.y);
      EXPECT_LT(slot.max.y, rating.min.y);
    } else {
      EXPECT_LT(gap(), 0.5f * slotHeight) << "an empty slot over the buttons";
    }
  }
  gui.OnWatchAdPressed();  // taken: the offer leaves for good, and its slot with it
  Frames(2);
  EXPECT_LT(gap(), 0.5f * slotHeight);
}

// The screen names what ended the life: the bot whose fireball took the last health, the lava,
// the burn, or the trap's vents (the kill layer), which kill at full health without a hit.
TEST_F(GameOverInArena, TheScreenNamesWhatEndedTheLife) {
  std::string botName;
  engine::GameObject* trap = world->FindObject(ArenaNodes::kTrap);
  engine::GameObject* vent =
      trap ? trap->FindChild(std::string(ArenaNodes::kTrapContainer) + "/Vent") : nullptr;
  ASSERT_NE(vent, nullptr);
  ASSERT_EQ(vent->Layer(), Layers::kKill);

  const struct {
    const char* what;
    std::function<void(PlayerManager&)> kill;
    std::string line;
  } cases[] = {
      {"a bot's fireball",
       [&](PlayerManager& p) {
         Enemy* bot = world->FindComponent<Enemy>();
         ASSERT_NE(bot, nullptr);
         botName = bot->name;
         p.GotHit(engine::Vec3(0.0f), 1.0e6f, bot, 0.0f);
       },
       "Killed by "},
      {"a fireball of nobody's", [](PlayerManager& p) { p.TakeDamage(1.0e6f, nullptr); },
       "Struck down by a fireball"},
      {"the lava",
       [](PlayerManager& p) {
         p.lavaChecker->inLava = true;
         p.lavaChecker->enterTime = 0.0f;
       },
       "Swallowed by the lava"},
      {"the burn", [](PlayerManager& p) { p.ApplyDot(1.0e6f); }, "Burned to ashes"},
      {"the trap",
       [&](PlayerManager& p) {
         engine::Contact contact;
         contact.collider = p.collider.Get();
         contact.otherObject = vent;
         p.OnContact(contact);
       },
       "Caught in the fire trap"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerManager* player = PlayerManager::instance.Get();
    ASSERT_TRUE(player && !player->isDead);
    for (int i = 0; i < 600 && player->shieldUp; ++i) Frames(1);  // a spawn shield turns fireballs away
    c.kill(*player);
    for (int i = 0; i < 600 && !MatchManager::instance->isGameOver; ++i) Frames(1);
    ASSERT_TRUE(MatchManager::instance->isGameOver);
    EXPECT_EQ(GUIManager::instance->deathCauseText->Text(), c.line + (c.line == "Killed by " ? botName : ""));
    ASSERT_TRUE(ScreenButton("play_again")->Click());
    Frames(150);
  }
}

// The names returned here end the tests' names, so a failure says which way of pressing broke. A
// new way needs a value in this list, a name here and a case in the test's switch.
INSTANTIATE_TEST_SUITE_P(Ways, GameOverButtons,
                         ::testing::Values(Way::kPointer, Way::kKeyboard, Way::kGamepad),
                         [](const ::testing::TestParamInfo<Way>& info) {
                           switch (info.param) {
                             case Way::kPointer:
                               return "Pointer";
                             case Way::kKeyboard:
                               return "Keyboard";
                             case Way::kGamepad:
                               return "Gamepad";
                           }
                           // An enum can hold a value outside its list, so the function needs a
                           // return after the switch too.
                           return "Unknown";
                         });
