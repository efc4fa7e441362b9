#pragma once
// AudioSource: a component that plays sounds: one clip at a time (setting or playing another clip
// replaces what was playing) plus any number of one-shots layered over it.
//
// Settings take effect at once on what is playing: volume (0 to 1) and mute (silent, but it plays
// on and keeps its place). Loop takes effect at the next Play.
//
// Play starts the clip from its beginning; on a paused source it continues where it was paused
// instead. Pause holds the clip and the one-shots in place; UnPause goes on from there; Stop ends
// them all. A source that is switched off (or whose object is) or removed stops its sounds, and a
// source that is not active and enabled does not start any. How time passes for sounds (real
// time; a time scale of 0 does not hold them) is described in audio_system.h.

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioSource() = default;
  explicit AudioSource(AudioClip clip) : clip_(std::move(clip)) {}
  ~AudioSource() override;

  // --- settings ---
  const AudioClip& Clip() const { return clip_; }
  // A different clip stops the one that was playing (one-shots go on); the same clip changes nothing.
  void SetClip(AudioClip clip);
  float Volume() const { return volume_; }
  // Clamped to [0, 1]; not-a-number reads as 0.
  void SetVolume(float volume);
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool Mute() const { return mute_; }
  void SetMute(bool mute);
  // The group whose master gain scales it (AudioSystem::SetGroupGain); effects unless set.
  AudioGroup Group() const { return group_; }
  void SetGroup(AudioGroup group);

  // --- playing ---
  // Starts the clip from its beginning (a paused source goes on instead, as UnPause). With an empty
  // clip it only stops what was playing.
  void Play();
  // SetClip, then Play.
  void Play(AudioClip clip);
  // Plays the clip once over whatever is playing, at Volume() × volumeScale (volumeScale 0 to 1).
  // One-shots follow the source's volume, mute, Pause, UnPause and Stop, but not SetClip or Play.
  void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);
  void Pause();
  void UnPause();
  void Stop();
  // The clip is sounding now: false once it has ended, and while it is paused or stopped.
  bool IsPlaying() const;
  bool IsPaused() const;
  // The level the clip is mixed at now, 0 to 1 (Volume() times the group's gain, or 0 while muted),
  // read back from the mixer when there is a device; 0 when the clip is not playing or paused.
  float OutputVolume() const;

  void OnDisable() override { Stop(); }
  void OnRemove() override { Stop(); }

 private:
  AudioSystem* System();
  float EffectiveVolume() const { return mute_ ? 0.0f : volume_; }

  AudioClip clip_;
  AudioSystem* system_ = nullptr;  // found on first use
  AudioSystem::VoiceId voice_;     // the clip's voice
  float volume_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  AudioGroup group_ = AudioGroup::kEffects;
};

}  // namespace engine
