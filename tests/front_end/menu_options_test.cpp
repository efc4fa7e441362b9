// The main menu's other half: the map picker, the panels, the name entry, the rating window with
// its store page, and the rewarded gold; and the whole menu scene reloaded in a new language.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/character_content.h"
#include "content/main_menu_scene.h"
#include "content/master_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/input/gamepad.h"
#include "engine/input/input_action_system.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_image.h"
#include "front_end/menu/language_button.h"
#include "front_end/menu/master_manager.h"
#include "front_end/menu/menu_input.h"
#include "match/match_vocabulary.h"
#include "services/advertisement_manager.h"
#include "services/advertising_system.h"
#include "services/local_advertising.h"
#include "tests/front_end/menu_fixture.h"
#include "tests/input/sdl_pads.h"
#include "tests/platform/temp_dir.h"

namespace {

using engine::Vec2;
using test::MenuRun;

// Checks the parts of the menu around the catalogue in two ways. The MenuOptions tests use the
// hand-wired menu: they call a UIManager method or feed in keys, gamepad buttons or ad time, run
// frames, and then look at which panel is open and what was stored. The MenuScene tests load the
// start-up scene and wait until it has led to the real menu, since a language change replaces that
// menu and focus depends on its real layout. Input is noticed only when a frame runs, so presses
// and releases are each followed by one.
class MenuOptions : public MenuRun {};

TEST_F(MenuOptions, EmptyNameEntryKeepsTheNameAndATypedOneIsStored) {
  UIManager& ui = Start();
  const std::string generated = Record().name;
  // The rest depends on starting with a generated name that the player has not chosen.
  ASSERT_FALSE(Record().nameSet);
  EXPECT_EQ(ui.nameInputField->Placeholder(), generated);  // an unnamed player sees it greyed
  EXPECT_EQ(ui.nameInputField->Text(), "");

  // An empty entry must change neither the name nor the flag, and must not cause a save.
  ui.SetName("");
  EXPECT_EQ(Record().name, generated);
  EXPECT_FALSE(Record().nameSet);
  EXPECT_FALSE(Store().Read("playerData").Found());

  // The test fills the field and calls SetName() itself, in place of keystrokes.
  ui.nameInputField->SetText("Ashling");
  ui.SetName("Ashling");
  EXPECT_EQ(Record().name, "Ashling");
  EXPECT_TRUE(Record().nameSet);
  EXPECT_EQ(StoredRecord().name, "Ashling");
}

TEST_F(MenuOptions, StoredNameFillsTheFieldAtMenuStart) {
  Record().name = "Ashling";
  // The flag decides where the name goes: with it set the name is real text in the field, without
  // it only the placeholder.
  Record().nameSet = true;
  UIManager& ui = Start();
  EXPECT_EQ(ui.nameInputField->Text(), "Ashling");
}

// The limit grows with the number of earlier prompts and includes its own value: 600 seconds for
// the first, 1200 for the second. After two prompts no amount of play opens the window.
TEST_F(MenuOptions, RatingWindowOpensAfterEnoughPlayOnceOrTwice) {
  struct Case {
    int32_t count;
    float played;
    bool opens;
  };
  const Case cases[] = {{0, 599.9f, false}, {0, 600.0f, true}, {1, 1199.0f, false},
                        {1, 1200.0f, true}, {2, 50000.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " prompts, " << c.played << " s");
    // The rule is checked alone first and then through a menu start, so a failure shows whether
    // the rule or its use is at fault.
    EXPECT_EQ(UIManager::ShouldOpenRateWindow(c.count, c.played), c.opens);
    SetUp();
    Record().ratePressCount = c.count;
    Record().timeElapsed = c.played;
    UIManager& ui = Start();
    EXPECT_EQ(Shown(ui.rateMenu), c.opens);
    EXPECT_EQ(Shown(ui.mainMenu), !c.opens);
    // The window takes the place of the main panel and the gold display, so those are visible
    // exactly when it is not.
    EXPECT_EQ(Shown(ui.goldContainer), !c.opens);
    if (c.opens) {
      EXPECT_EQ(StoredRecord().ratePressCount, c.count + 1);  // counted and stored at once
      EXPECT_FALSE(ui.rateButton->Pressable());               // no star chosen yet
    }
  }
}

// Only five stars lead to the store page; four or fewer just close the window. Either way the
// prompt count ends at 2, the value at which the window no longer opens by itself.
TEST_F(MenuOptions, RatingPathsAndTheStoreAddress) {
  struct Case {
    int stars;
    bool opensStore;
  };
  for (const Case c : {Case{4, false}, Case{5, true}, Case{1, false}}) {
    SCOPED_TRACE(c.stars);
    SetUp();
    std::vector<std::string> opened;
    // The handler records the address, so the test can see what would have been opened. It is
    // installed after SetUp(), which begins the run anew.
    platform->Device().SetOpenHandler([&](const std::string& address) { opened.push_back(address); });
    UIManager& ui = Start();
    ui.OpenRateWindow();
    ui.OnStarPressed(c.stars);
    // Choosing a star is what makes the rate button pressable.
    EXPECT_TRUE(ui.rateButton->Pressable());
    for (int i = 0; i < 5; ++i) {
      // Stars up to the chosen one are white and the rest are dimmed to 0.3: with four stars,
      // indices 0 to 3 are white and 4 is grey.
      const float g = i < c.stars ? 1.0f : 0.3f;
      EXPECT_EQ(ui.starButtons[static_cast<size_t>(i)]->Color(), engine::Vec4(g, g, g, 1.0f)) << "star " << i;
    }
    ui.OnRatePressed();
    EXPECT_EQ(StoredRecord().ratePressCount, 2);  // rated: never asked again
    EXPECT_FALSE(Shown(ui.rateMenu));
    EXPECT_TRUE(Shown(ui.mainMenu));
    EXPECT_TRUE(Shown(ui.gemContainer));
    if (c.opensStore) {
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened[0], "https://store.example/details?id=" + platform->Device().PackageIdentifier());
    } else {
      EXPECT_TRUE(opened.empty());
    }
  }
}

TEST_F(MenuOptions, StoreAddressTakesThePackageAndAnEmptyOneIsOnlyLogged) {
  EXPECT_EQ(UIManager::StoreAddress("market://details?id={0}", "net.ember.wake"), "market://details?id=net.ember.wake");
  // Each placeholder in the template is replaced, not just the first.
  EXPECT_EQ(UIManager::StoreAddress("https://store/{0}?ref={0}", "p"), "https://store/p?ref=p");
  EXPECT_EQ(UIManager::StoreAddress("{0}", "{0}x"), "{0}x");  // a package id is never read as a placeholder
  EXPECT_EQ(UIManager::StoreAddress("", "p"), "");

  // The template is changed before Start(), which copies it into the menu.
  storeTemplate = "";
  std::vector<std::string> opened;
  platform->Device().SetOpenHandler([&](const std::string& address) { opened.push_back(address); });
  UIManager& ui = Start();
  // Capturing begins after the menu has started, so the count of one below covers the store call
  // alone.
  test::LogCapture log;
  ui.TransferToStore();
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(log.Problems().size(), 1u);
  EXPECT_EQ(log.Problems()[0], "Unable to open URL, invalid OS");
}

TEST_F(MenuOptions, RKeyOpensTheRatingWindowAndEscapeClosesWhatIsOpen) {
  UIManager& ui = Start();
  engine::InputSystem& input = world->System<engine::InputSystem>();
  // Key down and key up each get a frame, so the menu sees a full press and the next tap starts
  // from a released key.
  const auto tap = [&](engine::Key key) {
    input.InjectKey(key, true);
    Frame();
    input.InjectKey(key, false);
    Frame();
  };
  tap(engine::Key::kR);
  EXPECT_TRUE(Shown(ui.rateMenu));
  // Opening the window by hand counts as a prompt too.
  EXPECT_EQ(Record().ratePressCount, 1);
  tap(engine::Key::kEscape);
  EXPECT_FALSE(Shown(ui.rateMenu));
  EXPECT_TRUE(Shown(ui.mainMenu));

  ui.OpenSettingsMenu();
  EXPECT_FALSE(Shown(ui.mainMenu));
  EXPECT_FALSE(Shown(ui.goldContainer));
  tap(engine::Key::kEscape);
  EXPECT_FALSE(Shown(ui.settingsMenu));
  EXPECT_TRUE(Shown(ui.mainMenu));
  // The store had no settings entry after SetUp(), so this one was written during the test.
  EXPECT_TRUE(Store().Read("settingsData").Found());  // closing stores the switches

  ui.OnPlayPressed();
  EXPECT_TRUE(Shown(ui.mapSelectionMenu));
  tap(engine::Key::kEscape);
  EXPECT_FALSE(Shown(ui.mapSelectionMenu));
  // With no panel left open the call reports false, meaning that it closed nothing.
  EXPECT_FALSE(ui.CloseOpenPanel());
}

// Over the local advertising layer: its ads load after a short delay and are watched to their end.
TEST_F(MenuOptions, RewardedGoldButtonFollowsTheAdsAndAWatchedAdPaysAThousand) {
  AdvertisingSystem& system = world->System<AdvertisingSystem>();
  // A cast to a reference throws if another advertising layer is in use, so the test cannot run on
  // against the wrong one.
  LocalAdvertising& local = dynamic_cast<LocalAdvertising&>(system.Ads());
  // Short, known times let the test work out how many frames loading and watching take.
  local.SetLoadSeconds(0.5f);
  local.SetAdSeconds(1.0f);
  startup->AddComponent<AdvertisementManager>();
  Record().goldOwned = 250;
  UIManager& ui = Start();
  EXPECT_FALSE(Shown(ui.watchAdButton));
  const auto runFor = [&](float seconds) {
    // Steps by the same sixtieth of a second as Frame(), so the argument is game time rather than
    // waiting time.
    for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) Frame();
  };
  runFor(2.5f);  // loaded, and seen by the once-a-second check
  ASSERT_TRUE(AdvertisementManager::instance->IsRewardedReady());
  EXPECT_TRUE(Shown(ui.watchAdButton));
  EXPECT_TRUE(ui.isAdReady);

  ui.WatchAdGainGold();
  // The button goes as soon as the ad starts, so the same ad cannot be asked for twice.
  EXPECT_FALSE(Shown(ui.watchAdButton));
  EXPECT_FALSE(ui.isAdReady);
  ASSERT_TRUE(local.IsShowing());
  // The ad lasts one second, so 1.2 seconds takes it past its end before it is closed, and the
  // reward is due.
  runFor(1.2f);
  local.Close();
  Frame();
  // 250 plus the reward of 1000.
  EXPECT_EQ(Record().goldOwned, 1250);
  EXPECT_EQ(StoredRecord().goldOwned, 1250);
  // 1250 is still written out in full; the shortened form seen with 12345 does not apply yet.
  EXPECT_EQ(ui.goldText->Text(), "1250");
  runFor(2.5f);  // the next ad
  EXPECT_TRUE(Shown(ui.watchAdButton));
}

// The real menu scene, reached through the start-up scene as a run reaches it.
class MenuScene : public ::testing::Test {
 protected:
  void SetUp() override {
    world = std::make_unique<engine::World>(3);
    engine::PlatformConfig config;
    config.dataDir = dataDir.Path();
    config.headless = true;
    world->AddSystem(std::make_unique<engine::Platform>(*world, config));
    world->System<engine::CanvasSystem>().SetBuildsGeometry(false);
    world->AddSystem(std::make_unique<content::CharacterContent>(*world));
    content::RegisterMasterScene(*world);
    content::RegisterMainMenuScene(*world);
    ASSERT_TRUE(world->LoadScene(SceneNames::kMaster));
  }
  // Runs frames until a menu other than `previous` has built its catalogue. `previous` is a Ref, not
  // an address: the reloaded menu may be built in the very memory the removed one was freed from.
  UIManager& WaitForMenu(const engine::Ref<UIManager>& previous = nullptr) {
    const auto ready = [&] {
      return UIManager::instance && !UIManager::instance.IsSame(previous) && UIManager::instance->isLoaded;
    };
    for (int frame = 0; frame < 600 && !ready(); ++frame) world->RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(ready());
    return *UIManager::instance;
  }
  engine::Label& CaptionOf(const char* name) {
    engine::GameObject* canvas = world->FindObject("Menu Canvas");
    EXPECT_NE(canvas, nullptr);
    engine::GameObject* button = canvas->FindInHierarchy(name);
    EXPECT_NE(button, nullptr) << name;
    return *button->GetComponentInChildren<engine::Label>(true);
  }

  // Members are destroyed in reverse order, so the world goes before the directory it keeps its
  // data in.
  test::TempDir dataDir;
  std::unique_ptr<engine::World> world;
};

TEST_F(MenuScene, LanguageChangeIsStoredAndTheReloadedMenuSpeaksIt) {
  SaveLoadManager::instance->settingsSaveData.languageString = "english";
  LanguageManager::instance->InitializeLanguage("english");
  UIManager& first = WaitForMenu();
  const engine::Ref<UIManager> firstMenu(first);
  EXPECT_EQ(CaptionOf("Play").Text(), "Play");
  EXPECT_EQ(first.typeText->Text().rfind("Character ", 0), 0u);
  test::LogCapture log;

  // The settings panel's German button.
  first.OpenSettingsMenu();
  engine::Button& german = *first.settingsMenu->FindInHierarchy("language_german")->GetComponent<engine::Button>();
  german.Click();
  SettingsSaveData stored;
  SettingsSaveData::FromJson(world->System<engine::Platform>().Preferences().Read("settingsData").value,
                             engine::SystemLanguage::kEnglish, stored);
  EXPECT_EQ(stored.languageString, "german");  // stored before the menu goes

  UIManager& reloaded = WaitForMenu(firstMenu);
  EXPECT_FALSE(firstMenu) << "the first menu is still there";
  const LanguageTable& german_ = LanguageManager::instance->staticStrings;
  EXPECT_EQ(CaptionOf("Play").Text(), german_.at("play"));
  EXPECT_NE(CaptionOf("Play").Text(), "Play");
  EXPECT_EQ(reloaded.typeText->Text().rfind(german_.at("character") + " ", 0), 0u);
  EXPECT_FALSE(reloaded.settingsMenu->ActiveSelf());
  EXPECT_TRUE(log.Problems().empty()) << log.Problems().front();
}

// The open catalogue tab takes no press but reads as the open one, not as a disabled button: its
// face is drawn opaque and no darker than the other tab's, and only it shows the gold mark.
TEST_F(MenuScene, TheOpenTabReadsAsOpenNotAsDisabled) {
  UIManager& ui = WaitForMenu();
  const auto face = [](const engine::Ref<engine::Button>& tab) {
    return tab->TargetGraphic()->DrawColor(1.0f);
  };
  const auto marked = [](const engine::Ref<engine::Button>& tab) {
    const engine::GameObject* mark = tab->Object().FindChild("Open Mark");
    return mark && mark->ActiveSelf();
  };
  for (const int menu : {1, 0}) {
    SCOPED_TRACE(menu);
    ui.ChangeActiveMenu(menu);
    world->RunFrame(1.0f / 60.0f);
    const engine::Ref<engine::Button>& open = menu == 0 ? ui.skinButton : ui.weaponButton;
    const engine::Ref<engine::Button>& other = menu == 0 ? ui.weaponButton : ui.skinButton;
    ASSERT_FALSE(open->Pressable());
    EXPECT_FLOAT_EQ(face(open).w, 1.0f);
    EXPECT_GE(face(open).x + face(open).y + face(open).z, face(other).x + face(other).y + face(other).z);
    EXPECT_TRUE(marked(open));
    EXPECT_FALSE(marked(other));
  }
}

// The windows over the menu are near opaque, so the menu does not show through them.
TEST_F(MenuScene, TheWindowsHideTheMenuUnderThem) {
  UIManager& ui = WaitForMenu();
  for (const engine::Ref<engine::GameObject>& window : {ui.settingsMenu, ui.rateMenu, ui.mapSelectionMenu}) {
    SCOPED_TRACE(window->Name());
    EXPECT_GE(window->FindChild("Back")->GetComponent<engine::UiImage>()->Color().w, 0.95f);
  }
}

TEST_F(MenuScene, FocusStaysInTheMapPickerWhileItIsOpen) {
  UIManager& ui = WaitForMenu();
  ui.OnPlayPressed();
  world->RunFrame(1.0f / 60.0f);
  engine::CanvasSystem& canvases = world->System<engine::CanvasSystem>();
  // Climbs from the focused widget through its parents until it meets the picker. With no focus
  // the answer is false, so losing the focus altogether also fails the test.
  const auto inPicker = [&](const engine::Selectable* s) {
    for (const engine::GameObject* o = s ? &s->Object() : nullptr; o; o = o->Parent()) {
      if (o == ui.mapSelectionMenu.Get()) return true;
    }
    return false;
  };
  // The path goes several ways and repeats some steps, so it also pushes against the picker's
  // edges, where focus could slip out to the panel behind.
  for (const Vec2 direction : {Vec2(0, -1), Vec2(1, 0), Vec2(-1, 0), Vec2(0, -1), Vec2(0, 1), Vec2(0, 1), Vec2(1, 0)}) {
    canvases.NavigateFocus(direction);
    world->RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(inPicker(canvases.Focused())) << canvases.Focused()->Object().Name();
  }
  ui.CloseMapSelection();
  world->RunFrame(1.0f / 60.0f);
  world->RunFrame(1.0f / 60.0f);
  canvases.NavigateFocus(Vec2(1, 0));
  world->RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(inPicker(canvases.Focused()));  // the main panel is in reach again
}

}  // namespace

namespace {

// The gamepad through MenuInput: the d-pad moves the canvas focus, South presses, East closes the
// open panel and the left stick turns the turntable.
TEST_F(MenuOptions, GamepadMovesTheFocusPressesClosesAndTurns) {
  UIManager& ui = Start();
  // The component sits on the same object as the UIManager and is added only in this test, so the
  // other tests run without it.
  ui.Object().AddComponent<MenuInput>();
  // Off to the left of the fixture's other widgets, which all sit in the middle.
  engine::GameObject& canvas = *world->FindObject("Canvas");
  int upper = 0, lower = 0;
  // The two buttons share one x and lie 400 units apart in y, so straight down from the upper one
  // leads to the lower. The y axis points up: 200 is above -200.
  engine::Button& top = engine::ui::CreateButton(*world, canvas, "top", {Vec2(0.5f), Vec2(0.5f), Vec2(-700, 200), Vec2(200, 80)}, "");
  engine::Button& bottom = engine::ui::CreateButton(*world, canvas, "bottom", {Vec2(0.5f), Vec2(0.5f), Vec2(-700, -200), Vec2(200, 80)}, "");
  top.SetOnClick([&] { ++upper; });
  bottom.SetOnClick([&] { ++lower; });
  engine::CanvasSystem& canvases = world->System<engine::CanvasSystem>();
  Frame();  // laid out: navigation knows where they are
  canvases.SetFocus(&top, true);
  engine::GamepadState& pad = world->System<engine::InputActionSystem>().VirtualGamepad();
  // Each press is a frame held and a frame released, so that two presses of the same button count
  // as two.
  const auto press = [&](engine::GamepadControl button) {
    pad.SetButton(button, true);
    Frame();
    pad.SetButton(button, false);
    Frame();
  };
  press(engine::GamepadControl::kDpadDown);
  EXPECT_EQ(canvases.Focused(), &bottom);
  press(engine::GamepadControl::kButtonSouth);
  EXPECT_EQ(lower, 1);
  // Only the focused button may react: the press must not reach the one that had the focus before.
  EXPECT_EQ(upper, 0);
  press(engine::GamepadControl::kDpadUp);
  press(engine::GamepadControl::kButtonSouth);
  EXPECT_EQ(upper, 1);

  ui.OpenRateWindow();
  press(engine::GamepadControl::kButtonEast);
  EXPECT_FALSE(Shown(ui.rateMenu));
  EXPECT_TRUE(Shown(ui.mainMenu));

  // Tilted right, the model turns toward smaller yaw, as a drag to the right turns it.
  for (int frame = 0; frame < 40; ++frame) Frame();
  engine::GameObject& table = *ui.characterContainer;
  ASSERT_NEAR(table.transform.Yaw(), 180.0f, 0.01f);
  pad.leftStick = Vec2(1.0f, 0.0f);
  for (int frame = 0; frame < 30; ++frame) Frame();
  pad.leftStick = Vec2(0.0f);
  // These frames run with the stick at rest. An automatic turn still active would bring the model
  // back by up to 60 degrees in that time, at 6 degrees a frame.
  for (int frame = 0; frame < 10; ++frame) Frame();
  // Half a second of full tilt must turn the model by more than 45 degrees; the exact speed is
  // left open.
  EXPECT_LT(table.transform.Yaw(), 180.0f - 45.0f);
  EXPECT_FALSE(ui.isCharachterRotating);  // it stays where it was turned to
}

}  // namespace

namespace {

// The menu with a real pad plugged in after it is up (SDL's virtual joystick, on SDL's dummy video).
class MenuWithPluggedPad : public MenuRun {
 protected:
  void SetUp() override {
    if (!video.ok) GTEST_SKIP() << "SDL's dummy video driver does not start here";
    MenuRun::SetUp();
  }
  // The world closes its pads while SDL's video still runs.
  void TearDown() override { world.reset(); }

  test::DummyVideo video;
};

// The d-pad of a pad plugged in after the menu started moves the focus and South presses; pulled
// out with the d-pad held, it leaves nothing held: the next pad's first press moves the focus again.
TEST_F(MenuWithPluggedPad, APadPluggedInAfterTheStartNavigatesTheMenu) {
  UIManager& ui = Start();
  ui.Object().AddComponent<MenuInput>();
  engine::GameObject& canvas = *world->FindObject("Canvas");
  int lower = 0;
  engine::Button& top = engine::ui::CreateButton(*world, canvas, "top", {Vec2(0.5f), Vec2(0.5f), Vec2(-700, 200), Vec2(200, 80)}, "");
  engine::Button& bottom = engine::ui::CreateButton(*world, canvas, "bottom", {Vec2(0.5f), Vec2(0.5f), Vec2(-700, -200), Vec2(200, 80)}, "");
  bottom.SetOnClick([&] { ++lower; });
  engine::CanvasSystem& canvases = world->System<engine::CanvasSystem>();
  Frame();
  canvases.SetFocus(&top, true);

  const int first = test::PlugInPad();
  ASSERT_GE(first, 0) << SDL_GetError();
  Frame();
  SDL_Joystick* pad = test::PadAt(first);
  ASSERT_NE(pad, nullptr);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
  Frame();
  EXPECT_EQ(canvases.Focused(), &bottom);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
  Frame();
  EXPECT_EQ(lower, 1);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
  Frame();
  ASSERT_EQ(canvases.Focused(), &top);
  SDL_JoystickDetachVirtual(first);  // with the d-pad still held up
  Frame();

  canvases.SetFocus(&bottom, true);
  const int second = test::PlugInPad();
  ASSERT_GE(second, 0) << SDL_GetError();
  Frame();
  SDL_JoystickSetVirtualButton(test::PadAt(second), SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
  Frame();
  EXPECT_EQ(canvases.Focused(), &top) << "the first pad's d-pad was never let go";
  SDL_JoystickDetachVirtual(second);
  Frame();
}

}  // namespace

// With music on, the menu loop fades out while the window is away and back in on the return; with
// music off (the loop left playing at volume 0) the focus changes nothing. Once a match is asked
// for, a return under the loading overlay does not bring the music back.
TEST_F(MenuOptions, TheMenuLoopFadesOutWhileTheWindowIsAwayWithMusicOn) {
  SoundManager& sound = AddSounds();
  synth::AudioBuffer silence(1, 8000, 24000);
  const std::vector<uint8_t> bytes = synth::EncodeWav(silence);
  engine::AudioSource& loop =
      world->CreateObject("Menu Music", startup)
          .AddComponent<engine::AudioSource>(
              world->System<engine::AudioSystem>().ClipFromBytes("Menu Music", bytes.data(), bytes.size()));
  loop.SetLoop(true);
  sound.menuBgLoop = &loop;
  UIManager& ui = Start();
  SettingsSaveData& settings = Manager().settingsSaveData;
  ASSERT_TRUE(settings.musicOn);
  sound.StartRoutine(sound.FadeInMenuBgLoop());
  const auto seconds = [&](float s) {
    for (float t = 0.0f; t < s; t += 1.0f / 60.0f) Frame();
  };
  seconds(1.5f);  // fadeInTime 2: 1.2 s to the full 0.2
  ASSERT_FLOAT_EQ(loop.Volume(), SoundManager::menuBgLoopVolume);
  engine::InputSystem& input = world->System<engine::InputSystem>();

  input.InjectFocus(false);
  seconds(1.5f);
  EXPECT_EQ(loop.Volume(), 0.0f);
  EXPECT_FALSE(loop.IsPlaying()) << "a finished fade-out pauses the loop";
  input.InjectFocus(true);
  seconds(0.6f);
  EXPECT_TRUE(loop.IsPlaying());
  EXPECT_NEAR(loop.Volume(), 0.1f, 0.01f) << "faded in, not set at once";
  seconds(0.9f);
  EXPECT_FLOAT_EQ(loop.Volume(), SoundManager::menuBgLoopVolume);

  settings.musicOn = false;
  loop.SetVolume(0.0f);  // what the music switch does
  input.InjectFocus(false);
  seconds(1.5f);
  EXPECT_TRUE(loop.IsPlaying()) << "music off: no fade-out paused the loop";
  input.InjectFocus(true);
  seconds(1.5f);
  EXPECT_EQ(loop.Volume(), 0.0f) << "music off: no fade-in";

  settings.musicOn = true;
  sound.StartRoutine(sound.FadeInMenuBgLoop());
  seconds(1.5f);
  startup->AddComponent<MasterManager>();
  ui.Play(0);
  input.InjectFocus(false);
  Frame();
  input.InjectFocus(true);
  seconds(1.5f);
  EXPECT_EQ(loop.Volume(), 0.0f) << "the music came back into the scene change";
}
