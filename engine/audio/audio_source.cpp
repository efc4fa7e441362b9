#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

namespace {

float ClampUnit(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

}  // namespace

AudioSource::~AudioSource() {
  // Normally OnDisable or OnRemove has stopped everything; this covers a source that was never
  // created (its object was never active), whose handlers never ran.
  if (system_) system_->StopAll(*this);
}

AudioSystem* AudioSource::System() {
  if (!system_) system_ = &GetWorld().System<AudioSystem>();
  return system_;
}

void AudioSource::SetClip(AudioClip clip) {
  if (clip == clip_) return;
  clip_ = std::move(clip);
  // Stops only the clip's own voice, by its id, so one-shots play on; an id whose voice has
  // already ended is ignored.
  if (system_) system_->Stop(voice_);
  voice_ = {};
}

void AudioSource::SetVolume(float volume) {
  volume_ = ClampUnit(volume);
  if (system_) system_->SetVolumeAll(*this, EffectiveVolume());
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (system_) system_->SetVolumeAll(*this, EffectiveVolume());
}

void AudioSource::SetGroup(AudioGroup group) {
  group_ = group;
  if (system_) system_->SetVolumeAll(*this, EffectiveVolume());
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled() || IsRemoving() || Object().IsRemoving()) return;
  AudioSystem& audio = *System();
  // Resuming goes through UnPause, so paused one-shots continue along with the clip.
  if (audio.IsPaused(voice_)) {
    UnPause();
    return;
  }
  // Stopping first frees the old voice before Start looks for one, so a playing clip can restart
  // even when all voices are busy.
  audio.Stop(voice_);
  voice_ = {};
  if (clip_.IsEmpty()) return;
  voice_ = audio.Start(*this, clip_, loop_, 1.0f, EffectiveVolume());
}

void AudioSource::Play(AudioClip clip) {
  SetClip(std::move(clip));
  Play();
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
  if (clip.IsEmpty() || !IsActiveAndEnabled() || IsRemoving() || Object().IsRemoving()) return;
  System()->Start(*this, clip, false, ClampUnit(volumeScale), EffectiveVolume());
}

void AudioSource::Pause() {
  if (system_) system_->PauseAll(*this);
}

void AudioSource::UnPause() {
  if (system_) system_->ResumeAll(*this);
}

void AudioSource::Stop() {
  if (system_) system_->StopAll(*this);
  voice_ = {};
}

bool AudioSource::IsPlaying() const {
  return system_ && system_->IsActive(voice_) && !system_->IsPaused(voice_);
}

bool AudioSource::IsPaused() const { return system_ && system_->IsPaused(voice_); }

float AudioSource::OutputVolume() const { return system_ ? system_->MixedVolume(voice_) : 0.0f; }

}  // namespace engine
