// Audio sources on the silent backend: the state machine every run without a sound device uses.

#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/audio/audio_fixture.h"
#include "tests/audio/sound_files.h"

using engine::AudioClip;
using engine::AudioConfig;
using engine::AudioSource;
using engine::AudioSystem;

namespace {

// Frames of 0.1 s (the longest frame the clock allows) against clips of a quarter second: a clip
// started before frame 1 is still playing after frames 1 and 2 and has ended after frame 3.
constexpr float kFrame = 0.1f;

// The shared audio run on the silent backend, with the warnings logged meanwhile.
class SilentAudio : public test::AudioRun {
 protected:
  SilentAudio() {
    Open(AudioConfig::Backend::kSilent, 4);
    engine::log::SetListener(
        [](engine::LogLevel level, std::string_view text, void* self) {
          if (level != engine::LogLevel::kInfo) static_cast<SilentAudio*>(self)->warnings.emplace_back(text);
        },
        this);
  }
  ~SilentAudio() override { engine::log::SetListener(nullptr, nullptr); }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.RunFrame(kFrame);
  }

  std::vector<std::string> warnings;
};

TEST_F(SilentAudio, ClipPlaysForItsLengthOfRealTimeEvenWhileTheGameIsPaused) {
  const AudioClip clip = Clip("quarter.wav", 0.25f);
  ASSERT_FALSE(clip.IsEmpty());
  EXPECT_FLOAT_EQ(clip.Length(), 0.25f);
  // A time scale of 0 stops game time, yet both passes expect the same frame counts: playing at
  // 0.2 s, ended at 0.3 s. A clip timed by the game clock would never end in the second pass.
  for (float timeScale : {1.0f, 0.0f}) {
    SCOPED_TRACE(timeScale);
    world.GetClock().SetTimeScale(timeScale);
    AudioSource& source = Source();
    source.Play(clip);
    EXPECT_TRUE(source.IsPlaying());
    Frames(2);
    EXPECT_TRUE(source.IsPlaying());
    Frames(1);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FALSE(source.IsPaused());
    // A clip that ends by itself must also give its voice back.
    EXPECT_EQ(audio->ActiveVoiceCount(), 0);
  }
}

TEST_F(SilentAudio, PlayingAnotherClipReplacesTheOneThatWasPlaying) {
  const AudioClip shortClip = Clip("short.wav", 0.25f);
  const AudioClip longClip = Clip("long.wav", 0.55f);
  AudioSource& source = Source();
  source.Play(longClip);
  Frames(1);
  source.Play(shortClip);  // the long clip goes; the short one starts from its beginning
  EXPECT_EQ(source.Clip(), shortClip);
  EXPECT_EQ(audio->ActiveVoiceCount(), 1);
  // The short clip has had 0.3 s and is over. The long one would be at 0.4 s of 0.55 s, so it
  // would still be playing had it not been replaced.
  Frames(3);
  EXPECT_FALSE(source.IsPlaying());

  // Setting a different clip stops the playing one; setting the same clip leaves it alone.
  source.Play(longClip);
  source.SetClip(longClip);
  EXPECT_TRUE(source.IsPlaying());
  source.SetClip(shortClip);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(audio->ActiveVoiceCount(), 0);

  // Play on a playing source starts it over.
  source.Play();
  Frames(2);
  source.Play();
  // Four frames have passed since the first Play, 0.4 s, more than the clip's length. It still
  // plays because the second Play put it back to 0, so it is at 0.2 s.
  Frames(2);
  EXPECT_TRUE(source.IsPlaying());
  Frames(1);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(SilentAudio, PauseHoldsThePlaceAndBothUnPauseAndPlayGoOnFromThere) {
  const AudioClip clip = Clip("quarter.wav", 0.25f);
  for (bool resumeWithPlay : {false, true}) {
    SCOPED_TRACE(resumeWithPlay ? "Play" : "UnPause");
    AudioSource& source = Source();
    source.Play(clip);
    Frames(2);  // 0.2 s in
    source.Pause();
    EXPECT_TRUE(source.IsPaused());
    // A paused source does not count as playing; the two states exclude each other.
    EXPECT_FALSE(source.IsPlaying());
    Frames(10);  // paused sources stay paused
    EXPECT_TRUE(source.IsPaused());
    if (resumeWithPlay) {
      // Play has two meanings: on a paused source it goes on from the held place, on a playing one
      // it starts over. Here 0.2 s and one more frame make 0.3 s, past the end.
      source.Play();
    } else {
      source.UnPause();
    }
    EXPECT_TRUE(source.IsPlaying());
    Frames(1);  // had it started over, it would still be playing
    EXPECT_FALSE(source.IsPlaying());
  }
}

TEST_F(SilentAudio, LoopPlaysUntilStoppedAndTakesEffectAtTheNextPlay) {
  const AudioClip clip = Clip("quarter.wav", 0.25f);
  AudioSource& source = Source();
  source.SetLoop(true);
  source.Play(clip);
  // Three seconds, twelve times the clip's length.
  Frames(30);
  EXPECT_TRUE(source.IsPlaying());
  // The loop setting is read when Play starts the clip, so changing it now does not end the
  // running loop. After Stop, the next Play picks up the new value and the clip ends within three
  // frames.
  source.SetLoop(false);
  Frames(10);
  EXPECT_TRUE(source.IsPlaying()) << "the loop that was started goes on";
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_FALSE(source.IsPaused());
  source.Play();
  Frames(3);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(SilentAudio, VolumeAndMuteApplyToWhatIsPlayingAndMuteKeepsThePlace) {
  const AudioClip clip = Clip("quarter.wav", 0.25f);
  AudioSource& source = Source();
  source.SetVolume(0.3f);
  source.Play(clip);
  EXPECT_FLOAT_EQ(source.OutputVolume(), 0.3f);
  source.SetVolume(0.7f);
  EXPECT_FLOAT_EQ(source.OutputVolume(), 0.7f);
  // Mute brings the output to 0 without touching the set volume, so 0.7 comes back when it is
  // lifted.
  source.SetMute(true);
  EXPECT_EQ(source.OutputVolume(), 0.0f);
  Frames(2);
  EXPECT_TRUE(source.IsPlaying()) << "a muted clip plays on";
  source.SetMute(false);
  EXPECT_FLOAT_EQ(source.OutputVolume(), 0.7f);
  Frames(1);
  EXPECT_FALSE(source.IsPlaying()) << "and it kept its place while muted";

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Volume is held within 0 to 1. NaN needs care because its comparisons are false, so a plain
  // clamp can let it through; it must become 0.
  for (auto [given, kept] : {std::pair{2.0f, 1.0f}, {-1.0f, 0.0f}, {nan, 0.0f}, {0.5f, 0.5f}}) {
    source.SetVolume(given);
    EXPECT_EQ(source.Volume(), kept) << given;
  }
}

TEST_F(SilentAudio, GroupGainScalesItsOwnGroupAtOutputAndLeavesTheSourcesVolume) {
  const AudioClip clip = Clip("quarter.wav", 0.25f);
  AudioSource& music = Source();
  music.SetGroup(engine::AudioGroup::kMusic);
  AudioSource& effect = Source();
  music.SetVolume(0.2f);
  effect.SetVolume(0.8f);
  music.Play(clip);
  effect.Play(clip);
  effect.PlayOneShot(clip, 0.5f);
  AudioSystem& audio = world.System<AudioSystem>();

  audio.SetGroupGain(engine::AudioGroup::kMusic, 0.5f);  // on what is playing, at once
  EXPECT_FLOAT_EQ(music.OutputVolume(), 0.1f);
  EXPECT_FLOAT_EQ(music.Volume(), 0.2f) << "a fade's target stays the source's own";
  EXPECT_FLOAT_EQ(effect.OutputVolume(), 0.8f) << "the effects keep their gain";

  audio.SetGroupGain(engine::AudioGroup::kEffects, 0.25f);
  EXPECT_FLOAT_EQ(effect.OutputVolume(), 0.2f);
  music.SetVolume(0.3f);  // a fade moving on
  EXPECT_FLOAT_EQ(music.OutputVolume(), 0.15f);
  effect.SetMute(true);  // a switch off is silent whatever the gain
  EXPECT_EQ(effect.OutputVolume(), 0.0f);
  effect.SetMute(false);
  EXPECT_FLOAT_EQ(effect.OutputVolume(), 0.2f);

  AudioSource& later = Source();  // a sound started afterwards takes the gain too
  later.SetVolume(1.0f);
  later.Play(clip);
  EXPECT_FLOAT_EQ(later.OutputVolume(), 0.25f);
  later.SetGroup(engine::AudioGroup::kMusic);
  EXPECT_FLOAT_EQ(later.OutputVolume(), 0.5f);

  audio.SetGroupGain(engine::AudioGroup::kMusic, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(music.OutputVolume(), 0.0f);
  EXPECT_EQ(audio.GroupGain(engine::AudioGroup::kMusic), 0.0f);
}

TEST_F(SilentAudio, OneShotsLayerOverTheClipAndFollowTheSource) {
  const AudioClip music = Clip("music.wav", 0.55f);
  const AudioClip click = Clip("click.wav", 0.25f);
  AudioSource& source = Source();
  source.SetVolume(0.8f);
  source.Play(music);
  source.PlayOneShot(click, 0.5f);
  source.PlayOneShot(click);
  // The clip and both one-shots have a voice each.
  EXPECT_EQ(audio->ActiveVoiceCount(), 3);
  EXPECT_EQ(source.Clip(), music) << "a one-shot does not become the source's clip";
  Frames(3);
  EXPECT_EQ(audio->ActiveVoiceCount(), 1) << "the one-shots have ended, the clip goes on";
  EXPECT_TRUE(source.IsPlaying());

  source.PlayOneShot(click);
  source.Pause();
  // Half a second would outlast both the click (0.25 s) and what is left of the music (0.25 s), so
  // two active voices prove that both are held.
  Frames(5);
  EXPECT_EQ(audio->ActiveVoiceCount(), 2) << "Pause holds the one-shot too";
  source.UnPause();
  source.Play(click);  // Play replaces the clip but not the one-shot
  // The music's voice goes and the new clip's comes, while the one-shot keeps its own: still two.
  // Stop then ends the clip and the one-shot together.
  EXPECT_EQ(audio->ActiveVoiceCount(), 2);
  source.Stop();
  EXPECT_EQ(audio->ActiveVoiceCount(), 0);
}

TEST_F(SilentAudio, RemovedOrSwitchedOffSourcesStopAndInactiveOnesDoNotStart) {
  const AudioClip clip = Clip("loop.wav", 0.25f);
  AudioSource& removed = Source("Removed");
  AudioSource& switchedOff = Source("SwitchedOff");
  // Looping keeps the clips from ending by themselves, so a drop in the voice count must come from
  // removal or switching off.
  for (AudioSource* s : {&removed, &switchedOff}) {
    s->SetLoop(true);
    s->Play(clip);
    s->PlayOneShot(clip);
  }
  EXPECT_EQ(audio->ActiveVoiceCount(), 4);

  world.Remove(removed.Object());
  // One frame is run after Remove before the voices are counted. It is only 0.1 s, too short for
  // the other source's one-shot to end, so the fall from 4 to 2 is the removed source's share.
  Frames(1);
  EXPECT_EQ(audio->ActiveVoiceCount(), 2);

  // Unlike the removal above, this must take effect at once, with no frame run in between.
  switchedOff.Object().SetActive(false);
  EXPECT_FALSE(switchedOff.IsPlaying());
  EXPECT_EQ(audio->ActiveVoiceCount(), 0);
  switchedOff.Play();
  switchedOff.PlayOneShot(clip);
  EXPECT_EQ(audio->ActiveVoiceCount(), 0);

  // Playing needs both an active object and an enabled component, so each is switched off in turn
  // with the other on.
  switchedOff.Object().SetActive(true);
  switchedOff.SetEnabled(false);
  switchedOff.Play();
  EXPECT_FALSE(switchedOff.IsPlaying());
  switchedOff.SetEnabled(true);
  switchedOff.Play();
  EXPECT_TRUE(switchedOff.IsPlaying());
}

TEST_F(SilentAudio, VoicesGrowWhenAllAreBusy) {
  const AudioClip clip = Clip("quarter.wav", 0.25f);
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 9; ++i) {
    sources.push_back(&Source());
    sources.back()->Play(clip);
  }
  for (AudioSource* s : sources) EXPECT_TRUE(s->IsPlaying());
  // The total is a lower bound because voices may grow by more than needed. The active count is
  // exact: no source may lose its voice to a later one.
  EXPECT_GE(audio->VoiceCount(), 9);
  EXPECT_EQ(audio->ActiveVoiceCount(), 9);
}

TEST_F(SilentAudio, LoadFailuresAreLoggedOnceAndGiveAnEmptyClipThatPlaysNothing) {
  // The length is passed explicitly because the literal contains zero bytes, at the first of which
  // the string would otherwise end. The 16 bytes are a RIFF and WAVE header followed by junk.
  test::WriteFile(dir.File("assets/Sounds/broken.wav"), std::string("RIFF\x10\0\0\0WAVEjunk", 16));
  test::WriteFile(dir.File("assets/Sounds/notes.txt"), "not a sound at all");
  test::WriteFile(dir.File("assets/Sounds/empty.wav"), test::WavBytes(0.0f));
  for (const char* path : {"Sounds/missing.wav", "Sounds/broken.wav", "Sounds/notes.txt", "Sounds/empty.wav",
                           "../outside.wav"}) {
    SCOPED_TRACE(path);
    // Cleared for each path, so the count below covers two loads of one path: the failure is
    // remembered and the second load stays quiet. A well-formed file of zero length counts as a
    // failure too.
    warnings.clear();
    EXPECT_TRUE(audio->LoadClip(path).IsEmpty());
    EXPECT_TRUE(audio->LoadClip(path).IsEmpty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(path), std::string::npos) << warnings[0];
  }

  // Playing an empty clip stops what was playing and plays nothing.
  AudioSource& source = Source();
  source.Play(Clip("quarter.wav", 0.25f));
  source.Play(audio->LoadClip("Sounds/missing.wav"));
  source.PlayOneShot(AudioClip());
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(audio->ActiveVoiceCount(), 0);
}

TEST_F(SilentAudio, WavAndOggClipsMeasureTheirLengthAndAreCachedByPath) {
  // Two channels at 22050 Hz check that length counts sample frames: counting both channels'
  // samples one after the other would give 1 s instead of 0.5 s.
  test::WriteFile(dir.File("assets/Sounds/stereo.wav"), test::WavBytes(0.5f, 22050, 2));
  test::WriteFile(dir.File("assets/Sounds/tone.ogg"), test::OggBytes(0.75f));
  const AudioClip wav = audio->LoadClip("Sounds/stereo.wav");
  const AudioClip ogg = audio->LoadClip("Sounds/tone.ogg");
  EXPECT_NEAR(wav.Length(), 0.5f, 1e-4f);
  EXPECT_NEAR(ogg.Length(), 0.75f, 1e-3f);
  EXPECT_EQ(ogg.Name(), "Sounds/tone.ogg");
  EXPECT_EQ(audio->LoadClip("Sounds/tone.ogg"), ogg);
  // Three loads leave two entries, as the repeated path returned the clip already held.
  EXPECT_EQ(audio->CachedClipCount(), 2u);

  const std::string bytes = test::WavBytes(0.25f);
  const AudioClip made = audio->ClipFromBytes("made in code", bytes.data(), bytes.size());
  EXPECT_FLOAT_EQ(made.Length(), 0.25f);
  EXPECT_TRUE(audio->ClipFromBytes("garbage", "xyz", 3).IsEmpty());
}

TEST_F(SilentAudio, ClipOfAnotherWorldPlaysNothing) {
  const AudioClip clip = Clip("quarter.wav", 0.25f);
  engine::World other;
  AudioConfig config;
  config.backend = AudioConfig::Backend::kSilent;
  other.AddSystem(std::make_unique<AudioSystem>(other, config));
  AudioSource& source = other.CreateObject("Speaker").AddComponent<AudioSource>();
  // The log listener is shared by the whole process, so the fixture also hears the other world.
  // Clearing here leaves just the warning that Play gives for a clip its own AudioSystem did not
  // make.
  warnings.clear();
  source.Play(clip);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
