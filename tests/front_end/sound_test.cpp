// The interface sounds, the music fades and the two sound switches, through the real World, its
// routines and the silent audio backend of a headless run.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/platform/preference_store.h"
#include "front_end/menu/music_toggle.h"
#include "front_end/menu/sound_manager.h"
#include "front_end/menu/sound_toggle.h"
#include "match_ui/gui_manager.h"
#include "tests/front_end/front_end_fixture.h"
#include "tools/synth/audio_buffer.h"
#include "tools/synth/wav_file.h"

namespace {

// Drives the fades, interface sounds and music and sound switches frame by frame in a real World,
// and checks volumes, play states, settings and running routines. SetUp builds the SoundManager
// and its sources; a test then starts a fade as a routine or presses a switch, and advances time
// through Frames or RunUntil. Volume moves by 1 / (3 * fadeInTime) a second, so with fadeInTime 2
// a fade to 0.2 takes 1.2 s and one to 0.3 takes 1.8 s. The switches and the SoundManager share
// one live settings record, reached through Settings(), while StoredSettings() reads what is in
// the store.
constexpr float kFrame = 1.0f / 60.0f;

// A start-up object with a SoundManager whose five sources hold short silent clips (the menu loop
// looping), fadeInTime 2, and the default settings (sound and music on).
class Sound : public test::FrontEndRun {
 protected:
  void SetUp() override {
    StartRun();
    // The settings must be loaded before a test makes a switch or plays a sound, since both depend
    // on the live record.
    Manager().LoadSettingsData();
    sound = &startup->AddComponent<SoundManager>();
    sound->fadeInTime = 2;
    sound->buttonSource = &AddSource("Button Sound", 0.3f);
    sound->itemBuySource = &AddSource("Buy Sound", 0.5f);
    sound->itemBuyFailSource = &AddSource("Buy Fail Sound", 0.5f);
    sound->menuLevelUpSound = &AddSource("Level Up Sound", 0.5f);
    sound->menuBgLoop = &AddSource("Menu Music", 3.0f);
    // Looping keeps IsPlaying() true past the end of the 3 s clip, so a source that is found not
    // playing was halted by the code under test.
    sound->menuBgLoop->SetLoop(true);
  }
  // Destroys the world before the members of the fixture; sound points into it and must not be
  // used afterwards.
  void TearDown() override { world.reset(); }

  // Encodes silence as WAV bytes in memory and loads it as a clip, so no asset file is needed. The
  // length in samples is seconds times 8000: 0.3 s gives 2400.
  engine::AudioSource& AddSource(const std::string& name, float seconds) {
    synth::AudioBuffer silence(1, 8000, static_cast<int64_t>(seconds * 8000.0f));
    const std::vector<uint8_t> bytes = synth::EncodeWav(silence);
    engine::GameObject& object = world->CreateObject(name, startup);
    auto& source = object.AddComponent<engine::AudioSource>(
        world->System<engine::AudioSystem>().ClipFromBytes(name, bytes.data(), bytes.size()));
    return source;
  }
  // A source of its own, as the match music is.
  engine::AudioSource& MatchMusic() {
    // Every call creates another source, so a test that needs the same music twice has to keep the
    // returned reference.
    engine::AudioSource& music = AddSource("Match Music", 3.0f);
    music.SetLoop(true);
    return music;
  }

  void Frames(int n) {
    // The frame length is fixed, so n frames are n / 60 s of game time whatever the speed of the
    // machine: 80 frames are about 1.33 s.
    for (int i = 0; i < n; ++i) world->RunFrame(kFrame);
  }
  // Frames until `seconds` of game time have gone by since `start`.
  void RunUntil(float start, float seconds) {
    while (world->Now() - start < seconds - kFrame / 2) world->RunFrame(kFrame);
  }
  // Returned by reference: writing to it changes what the switches and the SoundManager see at
  // once, without saving anything.
  SettingsSaveData& Settings() { return Manager().settingsSaveData; }

  // A switch as its template makes it: the creation handler runs once the knob and the backdrop
  // are in place.
  template <class T>
  T& MakeSwitch() {
    // The build bracket holds the creation handler back until EndBuild. Without it the handler
    // would run inside AddComponent, when button and redButton are not yet set.
    world->BeginBuild();
    engine::GameObject& root = world->CreateObject("Switch");
    engine::GameObject& knob = world->CreateObject("Knob", &root);
    engine::GameObject& red = world->CreateObject("Red", &root);
    T& toggle = root.AddComponent<T>();
    toggle.button = &knob;
    toggle.redButton = &red;
    world->EndBuild();
    return toggle;
  }
  // The knob sits at x = -60 for on and 60 for off, and the red backdrop is active only when off.
  // Checking all three catches a switch whose flag and picture disagree.
  static void ExpectShowsOn(const Toggle& toggle, bool on) {
    EXPECT_EQ(toggle.isActive, on);
    EXPECT_EQ(toggle.button->transform.LocalPosition(), engine::Vec3(on ? -60.0f : 60.0f, 0.0f, 0.0f));
    EXPECT_EQ(toggle.redButton->ActiveSelf(), !on);
  }
  // Reads the text in the store, not the live record, so a test can tell a changed setting from a
  // saved one.
  std::string StoredSettings() { return Store().Read(SaveLoadManager::kSettingsDataKey).value; }

  SoundManager* sound = nullptr;
};

TEST_F(Sound, FadesReachTheirVolumeInTheirTimeThenEnd) {
  struct Case {
    const char* what;
    bool in;
    bool matchMusic;
    float startVolume;
    float target;
    float seconds;  // with fadeInTime 2
  };
  const Case cases[] = {
      {"menu loop in", true, false, 0.0f, 0.2f, 1.2f},
      {"match music in", true, true, 0.0f, 0.3f, 1.8f},
      {"menu loop out", false, false, 0.2f, 0.0f, 1.2f},
      {"match music out", false, true, 0.3f, 0.0f, 1.8f},
      // A fade-in starts from 0 even on an audible source.
      {"menu loop in from audible", true, false, 0.15f, 0.2f, 1.2f},
      // A fade-out on a silent source pauses it and ends after one more frame.
      {"match music out from silent", false, true, 0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Ref<engine::AudioSource> source = c.matchMusic ? &MatchMusic() : sound->menuBgLoop;
    source->SetVolume(c.startVolume);
    if (c.startVolume > 0.0f || !c.in) source->Play();
    Frames(1);
    const float start = world->Now();
    engine::Routine fade = c.matchMusic
                               ? (c.in ? sound->FadeInGameBgLoop(source) : sound->FadeOutGameBgLoop(source))
                               : (c.in ? sound->FadeInMenuBgLoop() : sound->FadeOutMenuBgLoop());
    const engine::RoutineId id = sound->StartRoutine(std::move(fade));
    if (c.in) {
      EXPECT_EQ(source->Volume(), 0.0f);
      EXPECT_TRUE(source->IsPlaying());
    }
    const float step = kFrame / 3 / 2;
    if (c.seconds > 0.0f) {
      RunUntil(start, c.seconds / 2);
      const float from = c.in ? 0.0f : c.startVolume;
      EXPECT_NEAR(source->Volume(), (from + c.target) / 2, step);
      RunUntil(start, c.seconds - 2 * kFrame);
      EXPECT_NEAR(source->Volume(), c.target, 3 * step);
      EXPECT_NE(source->Volume(), c.target) << "at " << world->Now() - start << " s";
      EXPECT_TRUE(source->IsPlaying());
    }
    RunUntil(start, c.seconds + kFrame);
    EXPECT_EQ(source->Volume(), c.target) << "at " << world->Now() - start << " s";
    EXPECT_EQ(source->IsPlaying(), c.in);
    EXPECT_EQ(source->IsPaused(), !c.in);
    // One frame after the last change at most; two frames after it, it has ended.
    Frames(2);
    EXPECT_FALSE(sound->IsRoutineRunning(id));
    source->Stop();
  }
}

TEST_F(Sound, EachInterfaceSoundPlaysItsOwnSourceOnlyWithSoundOn) {
  // The menu loop is listed although no case expects it, so an interface sound that started it
  // would fail the test.
  engine::AudioSource* const sources[] = {sound->buttonSource.Get(), sound->itemBuySource.Get(),
                                          sound->itemBuyFailSource.Get(), sound->menuLevelUpSound.Get(),
                                          sound->menuBgLoop.Get()};
  struct Case {
    const char* what;
    std::function<void()> play;
    engine::AudioSource* source;
  };
  const Case cases[] = {
      {"button", [&] { sound->PlayButtonSound(); }, sound->buttonSource.Get()},
      {"unlock", [&] { sound->PlayItemBuySound(); }, sound->itemBuySource.Get()},
      {"failed unlock", [&] { sound->PlayItemBuyFailSound(); }, sound->itemBuyFailSource.Get()},
      {"account level-up", [&] { sound->PlayLevelUpSound(); }, sound->menuLevelUpSound.Get()},
      {"rewarded bonus", [&] { sound->PlayWatchAdSound(); }, sound->itemBuySource.Get()},
  };
  for (const bool soundOn : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (soundOn ? ", sound on" : ", sound off"));
      Settings().soundOn = soundOn;
      c.play();
      for (engine::AudioSource* s : sources) EXPECT_EQ(s->IsPlaying(), soundOn && s == c.source);
      Frames(1);
      // A source left playing would make the next case pass or fail for the wrong reason.
      for (engine::AudioSource* s : sources) s->Stop();
    }
  }
}

// A new fade on a source stops the one running on it, whoever owns either.
TEST_F(Sound, ANewFadeOnASourceStopsTheOneRunningOnIt) {
  // A bare component that can own routines, so the first fade belongs to an object other than the
  // SoundManager.
  struct Owner : engine::Component {};
  engine::Component& hud = world->CreateObject("Match HUD").AddComponent<Owner>();
  engine::AudioSource& music = MatchMusic();
  struct Case {
    const char* what;
    std::function<engine::Routine()> first, second;
    engine::AudioSource* source;
    float target;  // after the second fade has run its course
    bool playing;
  };
  const Case cases[] = {
      {"match music off then on", [&] { return sound->FadeOutGameBgLoop(&music); },
       [&] { return sound->FadeInGameBgLoop(&music); }, &music, 0.3f, true},
      {"match music on then off", [&] { return sound->FadeInGameBgLoop(&music); },
       [&] { return sound->FadeOutGameBgLoop(&music); }, &music, 0.0f, false},
      {"menu loop out then in", [&] { return sound->FadeOutMenuBgLoop(); },
       [&] { return sound->FadeInMenuBgLoop(); }, sound->menuBgLoop.Get(), 0.2f, true},
      {"match music in, in again", [&] { return sound->FadeInGameBgLoop(&music); },
       [&] { return sound->FadeInGameBgLoop(&music); }, &music, 0.3f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 0.25 is neither target, so a source that no fade touched cannot pass the final volume check.
    c.source->SetVolume(0.25f);
    c.source->Play();
    const engine::RoutineId first = hud.StartRoutine(c.first());
    // 20 frames are a third of a second, about 0.056 of volume, so the first fade is still midway
    // when the second one starts.
    Frames(20);
    sound->StartRoutine(c.second());
    Frames(1);
    EXPECT_FALSE(hud.IsRoutineRunning(first));
    Frames(150);  // past the 1.8 s of a whole fade
    EXPECT_EQ(c.source->Volume(), c.target);
    EXPECT_EQ(c.source->IsPlaying(), c.playing);
    // Counts the routines of the whole world, so a leftover fade is found whoever owns it.
    EXPECT_EQ(world->Routines().RunningCount(), 0u);
    c.source->Stop();
  }
}

TEST_F(Sound, AFadeEndsWithItsOwnerItsSourceOrTheSoundManager) {
  struct Owner : engine::Component {};
  struct Case {
    const char* what;
    bool removeOwner, removeSource, removeSoundManager;
  };
  const Case cases[] = {
      {"owner removed", true, false, false},
      {"source removed", false, true, false},
      {"sound manager removed", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Component& owner = world->CreateObject("Arena Object").AddComponent<Owner>();
    engine::AudioSource& music = MatchMusic();
    // The reference music dangles once its object is removed. This handle turns empty instead, so
    // after the removal the source is reached only through it.
    const engine::Ref<engine::AudioSource> musicRef(music);
    const engine::RoutineId id = owner.StartRoutine(sound->FadeInGameBgLoop(&music));
    Frames(10);
    EXPECT_GT(music.Volume(), 0.0f);
    if (c.removeOwner) world->Remove(owner.Object());
    if (c.removeSource) world->Remove(music.Object());
    if (c.removeSoundManager) world->Remove(*sound);
    Frames(1);  // removal takes effect at the end of this frame
    // Ten further frames would raise the volume by about 0.028 if the fade were still alive, so an
    // unchanged value shows that it ended.
    const float volume = musicRef ? musicRef->Volume() : 0.0f;
    Frames(10);
    EXPECT_FALSE(world->Routines().IsRunning(id));
    if (musicRef) {
      EXPECT_EQ(musicRef->Volume(), volume);
    }
    if (c.removeSoundManager) {
      EXPECT_FALSE(SoundManager::instance);
      // Every later case would need sound, which no longer exists here, so this case must stay
      // last in the table.
      return;  // the last case
    }
    if (!c.removeOwner) world->Remove(owner.Object());
    if (musicRef) world->Remove(musicRef->Object());
    Frames(1);
  }
}

TEST_F(Sound, ANewSwitchOnlyShowsTheStoredSetting) {
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "stored on" : "stored off");
    Settings().musicOn = on;
    // The two settings are always opposite, so a switch that reads the other one's field shows the
    // wrong state.
    Settings().soundOn = !on;
    const SettingsSaveData before = Settings();
    const std::string stored = StoredSettings();
    MusicToggle& music = MakeSwitch<MusicToggle>();
    SoundToggle& sounds = MakeSwitch<SoundToggle>();
    ExpectShowsOn(music, on);
    ExpectShowsOn(sounds, !on);
    Frames(2);
    EXPECT_EQ(Settings(), before);
    EXPECT_EQ(StoredSettings(), stored);
    EXPECT_FALSE(sound->menuBgLoop->IsPlaying());
    // 1.0 is the volume the source has had since it was created; a fade-in started by a new switch
    // would have set it to 0.
    EXPECT_EQ(sound->menuBgLoop->Volume(), 1.0f);
    EXPECT_EQ(world->Routines().RunningCount(), 0u);
    world->Remove(music.Object());
    world->Remove(sounds.Object());
    Frames(1);
  }
}

TEST_F(Sound, MusicSwitchSilencesTheMenuLoopAtOnceAndFadesItBackIn) {
  sound->StartRoutine(sound->FadeInMenuBgLoop());
  // 80 frames are about 1.33 s, past the 1.2 s of the fade, so the loop rests at exactly 0.2.
  Frames(80);
  ASSERT_EQ(sound->menuBgLoop->Volume(), 0.2f);
  MusicToggle& toggle = MakeSwitch<MusicToggle>();
  const std::string stored = StoredSettings();

  toggle.OnPressed();
  ExpectShowsOn(toggle, false);
  EXPECT_FALSE(Settings().musicOn);
  EXPECT_EQ(sound->menuBgLoop->Volume(), 0.0f);
  // Switching off mutes the loop but leaves it running, unlike a fade-out, which pauses it.
  EXPECT_TRUE(sound->menuBgLoop->IsPlaying());
  Frames(30);
  EXPECT_EQ(sound->menuBgLoop->Volume(), 0.0f);
  EXPECT_TRUE(sound->menuBgLoop->IsPlaying());

  toggle.OnPressed();
  const float start = world->Now();
  ExpectShowsOn(toggle, true);
  EXPECT_TRUE(Settings().musicOn);
  EXPECT_EQ(sound->menuBgLoop->Volume(), 0.0f);
  RunUntil(start, 0.6f);
  // Half of 1.2 s gives half of 0.2, which shows the loop fading back rather than jumping to its
  // volume.
  EXPECT_NEAR(sound->menuBgLoop->Volume(), 0.1f, 0.002f);
  RunUntil(start, 1.2f + kFrame);
  EXPECT_EQ(sound->menuBgLoop->Volume(), 0.2f);
  // The switch changes the live record only; its panel saves it when it closes.
  EXPECT_EQ(StoredSettings(), stored);
}

TEST_F(Sound, StoredVolumesScaleWhatTheSwitchesLetThrough) {
  Store().SetString("desktopSettings", "{\"musicVolume\":50,\"soundVolume\":40}");
  Manager().LoadDesktopSettings();
  SoundManager::ApplyVolumes(*world);
  sound->menuBgLoop->SetGroup(engine::AudioGroup::kMusic);
  sound->StartRoutine(sound->FadeInMenuBgLoop());
  Frames(80);
  EXPECT_EQ(sound->menuBgLoop->Volume(), 0.2f) << "the fade keeps its target";
  EXPECT_FLOAT_EQ(sound->menuBgLoop->OutputVolume(), 0.1f);
  sound->buttonSource->SetVolume(0.5f);
  sound->PlayButtonSound();
  EXPECT_FLOAT_EQ(sound->buttonSource->OutputVolume(), 0.2f);

  MusicToggle& music = MakeSwitch<MusicToggle>();
  SoundToggle& effects = MakeSwitch<SoundToggle>();
  music.OnPressed();
  effects.OnPressed();
  EXPECT_EQ(sound->menuBgLoop->OutputVolume(), 0.0f);
  sound->buttonSource->Stop();
  sound->PlayButtonSound();
  EXPECT_FALSE(sound->buttonSource->IsPlaying()) << "sound off stays silent whatever the volume";
}

TEST_F(Sound, SoundSwitchDecidesWhetherInterfaceSoundsPlay) {
  SoundToggle& toggle = MakeSwitch<SoundToggle>();
  ExpectShowsOn(toggle, true);
  toggle.OnPressed();
  ExpectShowsOn(toggle, false);
  EXPECT_FALSE(Settings().soundOn);
  sound->PlayButtonSound();
  EXPECT_FALSE(sound->buttonSource->IsPlaying());
  toggle.OnPressed();
  ExpectShowsOn(toggle, true);
  EXPECT_TRUE(Settings().soundOn);
  sound->PlayButtonSound();
  EXPECT_TRUE(sound->buttonSource->IsPlaying());
}

// What a panel's close saves is what the next run's switches show.
TEST_F(Sound, SwitchedSettingsSavedByTheirPanelComeBackInTheNextRun) {
  MakeSwitch<MusicToggle>().OnPressed();
  MakeSwitch<SoundToggle>().OnPressed();
  ASSERT_EQ(Manager().SaveSettingsData(), SaveResult::kSaved);
  // sound is assigned in SetUp only and still points into the first run, so the rest of this test
  // does not use it.
  StartRun();
  Manager().LoadSettingsData();
  EXPECT_FALSE(Settings().musicOn);
  EXPECT_FALSE(Settings().soundOn);
  ExpectShowsOn(MakeSwitch<MusicToggle>(), false);
  ExpectShowsOn(MakeSwitch<SoundToggle>(), false);
}

// In a match (a HUD exists) switching music on fades the menu loop in as well, as in the menu.
TEST_F(Sound, MusicSwitchedOffDuringItsFadeInStaysSilent) {
  // Off, then on, then off again before the fade-in is through, in the menu and in a match's pause
  // panel: the loop stays at 0 however long the fade-in would have gone on.
  for (const bool inMatch : {false, true}) {
    SCOPED_TRACE(inMatch ? "pause panel" : "menu");
    if (inMatch) world->CreateObject("Match HUD").AddComponent<GUIManager>();
    MusicToggle& toggle = MakeSwitch<MusicToggle>();
    if (Settings().musicOn) toggle.OnPressed();
    ASSERT_FALSE(Settings().musicOn);
    toggle.OnPressed();
    Frames(30);
    ASSERT_GT(sound->menuBgLoop->Volume(), 0.0f);
    toggle.OnPressed();
    EXPECT_FALSE(Settings().musicOn);
    EXPECT_EQ(sound->menuBgLoop->Volume(), 0.0f);
    Frames(120);
    EXPECT_EQ(sound->menuBgLoop->Volume(), 0.0f);
  }
}

// In a match (a HUD exists) switching music on fades the menu loop in as well, as in the menu.
TEST_F(Sound, MusicSwitchedOnInAMatchFadesTheMenuLoopInToo) {
  world->CreateObject("Match HUD").AddComponent<GUIManager>();
  ASSERT_TRUE(GUIManager::instance);
  // Must come before the switch is made: it takes its state from the setting on creation, and a
  // press on a switch that is on would turn the music off.
  Settings().musicOn = false;
  MusicToggle& toggle = MakeSwitch<MusicToggle>();
  toggle.OnPressed();
  EXPECT_TRUE(Settings().musicOn);
  EXPECT_TRUE(sound->menuBgLoop->IsPlaying());
  Frames(80);
  EXPECT_EQ(sound->menuBgLoop->Volume(), 0.2f);
}

}  // namespace
