// The start-up object's interface sounds and the switch template: a knob pressed with the mouse or
// a finger, and the sound switch of a running match muting the characters.

#include "content/sound_switches.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "content/interface_sounds.h"
#include "content/master_scene.h"
#include "content/match_scene.h"
#include "engine/audio/audio_source.h"
#include "engine/core/authoring_error.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_rect.h"
#include "front_end/menu/music_toggle.h"
#include "front_end/menu/sound_manager.h"
#include "front_end/menu/sound_toggle.h"
#include "front_end/records/save_load_manager.h"
#include "match/character_manager.h"
#include "match/match_manager.h"
#include "match_ui/gui_manager.h"
#include "tests/platform/temp_dir.h"

namespace {

using engine::Vec2;

// The fixture runs a headless world with a fixed screen size and drives the interface through
// injected pointer events, as a player would. PressKnob finds a switch's knob on screen and
// presses it, and the tests then read the result from the switch, the saved settings and the audio
// sources. The start-up object or a loaded match has to exist before Settings() is used, because
// it reads through the SaveLoadManager singleton. The tests go from the sound manager alone, to
// the two switches, to a switch acting on the characters of a match.
class SoundSwitches : public ::testing::Test {
 protected:
  void SetUp() override {
    world = std::make_unique<engine::World>(5);
    engine::PlatformConfig config;
    config.headless = true;
    config.dataDir = data.Path();
    world->AddSystem(std::make_unique<engine::Platform>(*world, config));
    world->System<engine::Screen>().SetSize(Vec2(1920.0f, 1080.0f));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->RunFrame(1.0f / 60.0f);
  }
  // A mouse press and release on the centre of the switch's knob, each in a frame of its own.
  void PressKnob(const Toggle& toggle, int64_t touch = engine::InputSystem::kMouseTouchId) {
    // Corners 0 and 2 are opposite each other, so their mean is the centre. They are read on each
    // call, so a press follows the knob after it has moved to the other side.
    Vec2 corners[4];
    engine::UiRect::Of(*toggle.button).ScreenCorners(corners);
    const Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    engine::InputSystem& input = world->System<engine::InputSystem>();
    input.InjectPointerDown(touch, centre);
    Frames(1);
    input.InjectPointerUp(touch, centre);
    Frames(1);
  }
  // Returns a reference to the live settings, not a copy, so each call sees what the last press
  // changed.
  SettingsSaveData& Settings() { return SaveLoadManager::instance->settingsSaveData; }

  // Declared before the world so that the directory outlives it on destruction.
  test::TempDir data;
  std::unique_ptr<engine::World> world;
};

TEST_F(SoundSwitches, StartUpObjectCarriesTheSoundManagerAndItsSourcesAcrossScenes) {
  engine::GameObject& startup = content::CreateStartUpObject(*world, 0);
  SoundManager* sound = SoundManager::instance.Get();
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(&sound->Object(), &startup);
  EXPECT_EQ(sound->fadeInTime, 2);
  struct Case {
    const char* what;
    engine::Ref<engine::AudioSource> source;
    float volume;  // as sounds.json balanced the clip
  };
  const Case cases[] = {
      {"button", sound->buttonSource, 0.6f},
      {"unlock", sound->itemBuySource, 0.8f},
      {"failed unlock", sound->itemBuyFailSource, 0.8f},
      {"account level-up", sound->menuLevelUpSound, 0.8f},
      {"menu loop", sound->menuBgLoop, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.source);
    // The sources are children of the start-up object, so they stay with it through the scene
    // change below.
    EXPECT_EQ(c.source->Object().Parent(), &startup);
    EXPECT_EQ(c.source->Volume(), c.volume);
    // The comparison is true for the menu loop alone, so the other four sources are required not
    // to loop.
    EXPECT_EQ(c.source->Loop(), c.source == sound->menuBgLoop);
  }

  // A fade the sound manager owns goes on through a scene change.
  world->RegisterScene("Empty", [](engine::World&) {});
  sound->StartRoutine(sound->FadeInMenuBgLoop());
  // Half a second, which leaves the fade unfinished when the scene changes. The 60 frames after it
  // bring the total to 1.5 s, past the fade's 1.2 s.
  Frames(30);
  ASSERT_TRUE(world->LoadScene("Empty"));
  Frames(60);
  // The same object has to be there, not a new sound manager made for the new scene.
  ASSERT_EQ(SoundManager::instance.Get(), sound);
  EXPECT_EQ(sound->menuBgLoop->Volume(), SoundManager::menuBgLoopVolume);
}

TEST_F(SoundSwitches, KnobPressedByMouseOrFingerFlipsTheSwitch) {
  content::CreateStartUpObject(*world, 0);
  // Both switches have to begin on, since the presses below are expected to turn them off first.
  ASSERT_TRUE(Settings().musicOn);
  ASSERT_TRUE(Settings().soundOn);
  engine::Canvas& canvas = engine::ui::CreateCanvas(*world, "Settings Panel");
  // The two switches sit 100 units above and below the centre, so a press on one knob does not
  // land on the other.
  Toggle& music = content::CreateSoundSwitch(*world, canvas.Object(), content::SoundSwitch::kMusic,
                                             {Vec2(0.5f), Vec2(0.5f), Vec2(0.0f, 100.0f), {}});
  Toggle& sounds = content::CreateSoundSwitch(*world, canvas.Object(), content::SoundSwitch::kSound,
                                              {Vec2(0.5f), Vec2(0.5f), Vec2(0.0f, -100.0f), {}});
  // The factory returns the base type; the casts check that the requested kind chose the right
  // class.
  ASSERT_NE(dynamic_cast<MusicToggle*>(&music), nullptr);
  ASSERT_NE(dynamic_cast<SoundToggle*>(&sounds), nullptr);
  // Start handlers run in an object's first frame, so one frame passes before the switches' state
  // is read.
  Frames(1);
  EXPECT_TRUE(music.isActive);
  EXPECT_FALSE(music.redButton->ActiveSelf());
  // On puts the knob at minus knobTravel with the red button hidden; off puts it at plus
  // knobTravel with the red button shown.
  EXPECT_EQ(music.button->transform.LocalPosition().x, -Toggle::knobTravel);

  PressKnob(music);
  EXPECT_FALSE(music.isActive);
  EXPECT_FALSE(Settings().musicOn);
  EXPECT_TRUE(music.redButton->ActiveSelf());
  EXPECT_EQ(music.button->transform.LocalPosition().x, Toggle::knobTravel);
  EXPECT_TRUE(Settings().soundOn);  // the other switch is untouched

  PressKnob(music, 4);  // a finger, on the knob where it now is
  EXPECT_TRUE(music.isActive);
  EXPECT_TRUE(Settings().musicOn);
  // 75 frames are 1.25 s, just over the fade's length. The check after it is exact, so the fade
  // has to end on the target volume itself.
  Frames(75);  // the menu loop's fade-in, 1.2 s
  EXPECT_EQ(SoundManager::instance->menuBgLoop->Volume(), SoundManager::menuBgLoopVolume);

  PressKnob(sounds);
  EXPECT_FALSE(sounds.isActive);
  EXPECT_FALSE(Settings().soundOn);
  EXPECT_TRUE(Settings().musicOn);
}

// Placed by its bottom edge as the pause panel places it, the switch keeps its knob on the track's
// middle line as it slides, and a press anywhere on the track flips it, not only on the knob.
TEST_F(SoundSwitches, TheKnobStaysOnItsTrackAndTheWholeSwitchTakesThePress) {
  content::CreateStartUpObject(*world, 0);
  engine::Canvas& canvas = engine::ui::CreateCanvas(*world, "Pause Panel");
  Toggle& music = content::CreateSoundSwitch(*world, canvas.Object(), content::SoundSwitch::kMusic,
                                             {Vec2(0.5f), Vec2(0.5f, 0.0f), Vec2(0.0f), {}});
  Frames(1);
  const auto centreOf = [](const engine::GameObject& object) {
    Vec2 corners[4];
    engine::UiRect::Of(const_cast<engine::GameObject&>(object)).ScreenCorners(corners);
    return (corners[0] + corners[2]) * 0.5f;
  };
  const engine::GameObject& root = music.Object();
  const Vec2 track = centreOf(root);
  PressKnob(music);
  ASSERT_FALSE(music.isActive);
  for (int flip = 0; flip < 3; ++flip) {
    SCOPED_TRACE(music.isActive ? "on" : "off");
    const Vec2 knob = centreOf(*music.button);
    EXPECT_NEAR(knob.y, track.y, 0.5f) << "the knob left its track";
    EXPECT_GT(std::abs(knob.x - track.x), 1.0f);
    EXPECT_EQ(knob.x < track.x, music.isActive);
    // Pressed on the track's far end, away from the knob.
    Vec2 corners[4];
    engine::UiRect::Of(const_cast<engine::GameObject&>(root)).ScreenCorners(corners);
    const Vec2 end = music.isActive ? Vec2(corners[2].x - 10.0f, track.y) : Vec2(corners[0].x + 10.0f, track.y);
    const bool was = music.isActive;
    engine::InputSystem& input = world->System<engine::InputSystem>();
    input.InjectPointerDown(engine::InputSystem::kMouseTouchId, end);
    Frames(1);
    input.InjectPointerUp(engine::InputSystem::kMouseTouchId, end);
    Frames(1);
    EXPECT_NE(music.isActive, was) << "a press on the track did not flip the switch";
  }
}

TEST_F(SoundSwitches, AnInterfaceSoundTheManifestCannotGiveIsAnAuthoringFault) {
  struct Case {
    const char* what;
    const char* manifest;
    const char* named;  // in the message
  };
  const Case cases[] = {
      {"no entry",
       R"({"sounds": [{"name": "buttonClick", "file": "Sounds/button_click.wav", "volume": 0.6}]})",
       "no sound named \"buySuccess\""},
      {"volume above 1",
       R"({"sounds": [{"name": "buttonClick", "file": "Sounds/button_click.wav", "volume": 1.5}]})",
       "sounds[0].volume"},
      {"no file", R"({"sounds": [{"name": "buttonClick", "volume": 0.6}]})", "missing \"file\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir assets;
    std::filesystem::create_directories(assets.File("Sounds"));
    std::ofstream(assets.File("Sounds/sounds.json")) << c.manifest;
    engine::World w;
    engine::PlatformConfig config;
    config.headless = true;
    config.assetsDir = assets.Path();
    w.AddSystem(std::make_unique<engine::Platform>(w, config));
    try {
      content::AddSoundManager(w, w.CreateObject("Startup"));
      ADD_FAILURE() << "no fault";
    } catch (const engine::AuthoringError& e) {
      EXPECT_EQ(e.File(), "Sounds/sounds.json");
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

// The pause panel's sound switch in a running match mutes every character's own sounds at once, and
// unmutes them.
TEST_F(SoundSwitches, SoundSwitchInAMatchMutesAndUnmutesTheCharacters) {
  content::RegisterMatchScenes(*world);
  content::LoadMatch(*world, 0);
  Frames(90);
  ASSERT_NE(GUIManager::instance.Get(), nullptr);
  ASSERT_NE(MatchManager::instance.Get(), nullptr);
  // With at least two characters, muting the player alone cannot pass for muting everyone.
  ASSERT_GE(MatchManager::instance->characterList.size(), 2u);
  engine::Canvas& pausePanel = engine::ui::CreateCanvas(*world, "Pause Panel");
  Toggle& toggle = content::CreateSoundSwitch(*world, pausePanel.Object(), content::SoundSwitch::kSound,
                                              {Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), {}});
  Frames(1);
  // Counts the characters whose source is muted. An empty entry adds 0 but still counts in the
  // list's size, so it would make the comparison with the full number fail.
  const auto muted = [] {
    int count = 0;
    for (const auto& c : MatchManager::instance->characterList) count += c && c->audioSource3->Mute();
    return count;
  };
  const int characters = static_cast<int>(MatchManager::instance->characterList.size());
  // None may be muted beforehand, or the count after the press would not show what the switch did.
  ASSERT_EQ(muted(), 0);
  PressKnob(toggle);
  EXPECT_FALSE(Settings().soundOn);
  EXPECT_EQ(muted(), characters);
  PressKnob(toggle);
  EXPECT_TRUE(Settings().soundOn);
  EXPECT_EQ(muted(), 0);
}

}  // namespace
