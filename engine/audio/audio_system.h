#pragma once
// AudioSystem: the sound device, its channels and the clip cache of one World.
//
// With a device, sounds play through SDL2_mixer, one mixer channel per voice. Without one (a
// headless run, no audio hardware, a driver that will not open, or a second World while another
// holds the device) it runs the silent backend: the very same state machine with no sound, and one
// log line saying so. Nothing here ever fails loudly; a sound that cannot play is logged and
// stays quiet.
//
// Time: sounds run on real time, not game time, so a time scale of 0 (the game's pause) leaves
// music and sounds going. The silent backend moves every voice on by each frame's unscaled frame
// time (the real time the frame covered, as the clock clamps it) at the start of the frame (step
// 1); a non-looping clip stops "playing" once its length has gone by, and a paused voice stays
// where it was. Headless runs, with their fixed frame time, are therefore deterministic. With a
// device the mixer plays on its own thread and the end of a sound is noticed at the start of the
// next frame; either way a source's state only changes between frames or through its own calls.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"

namespace engine {

class AudioSource;

// The channel group a source mixes into; each group has a master gain (AudioSystem::SetGroupGain).
enum class AudioGroup {
  kEffects,  // every sound that is not music; the default
  kMusic,
};

struct AudioConfig {
  enum class Backend {
    kAuto,    // the device when the World has a Platform system that is not headless, else silent
    kSilent,  // never touch the sound device
    kDevice,  // the sound device; silent (with a log line) when it cannot be opened
  };
  Backend backend = Backend::kAuto;
  int channels = 32;      // voices made up front, 1 to kMaxVoices; more are added when all are busy
  int frequency = 48000;  // samples per second asked of the device (it may choose another)
};

class AudioSystem : public WorldSystem {
 public:
  // Voices (mixer channels) never grow past this; a sound beyond it is dropped and logged.
  static constexpr int kMaxVoices = 256;

  explicit AudioSystem(World& world);
  AudioSystem(World& world, const AudioConfig& config);
  ~AudioSystem() override;

  bool IsSilent() const { return !device_; }

  // --- clips ---
  // A clip from a WAV or Ogg Vorbis file found through the Platform's resources (the assets
  // folder, then its fallback folders), e.g. "Sounds/click.wav". Each path is read once and
  // cached, a failure included: a missing or undecodable file is logged once and gives an empty
  // clip every time.
  AudioClip LoadClip(std::string_view resourcePath);
  // A clip decoded from the bytes of a WAV or Ogg Vorbis file (sounds made in code). Not cached.
  // Bad bytes are logged and give an empty clip.
  AudioClip ClipFromBytes(std::string name, const void* bytes, size_t size);
  size_t CachedClipCount() const { return cache_.size(); }

  // --- group gains ---
  // The master gain of a group, 0 to 1 (clamped; not-a-number reads as 0), 1 at first. Every voice
  // of the group is mixed at its source's level times this; the sources' own volumes (and the
  // fades that move them) stay as they are. Takes effect at once on what is playing.
  void SetGroupGain(AudioGroup group, float gain);
  float GroupGain(AudioGroup group) const { return groupGains_[static_cast<size_t>(group)]; }

  // --- voices ---
  int VoiceCount() const { return static_cast<int>(voices_.size()); }
  // Voices sounding or paused.
  int ActiveVoiceCount() const;

  void OnInput() override;

 private:
  friend class AudioSource;

  // Names one voice; stale once the voice has ended (its generation moved on).
  struct VoiceId {
    int index = -1;
    uint32_t generation = 0;
  };
  struct Voice {
    AudioSource* owner = nullptr;
    std::shared_ptr<const ClipData> clip;
    double position = 0.0;  // silent backend: seconds into the clip
    float scale = 1.0f;     // one-shot volume scale, times the owner's volume
    float ownerVolume = 0.0f;  // the owner's level (0 while muted)
    float volume = 0.0f;       // the level it is mixed at: owner's level × scale × the group's gain
    uint32_t generation = 0;
    bool active = false;
    bool paused = false;
    bool loop = false;
  };

  // --- used by AudioSource ---
  VoiceId Start(AudioSource& owner, const AudioClip& clip, bool loop, float scale, float ownerVolume);
  bool IsActive(VoiceId id) const { return Find(id) != nullptr; }
  bool IsPaused(VoiceId id) const;
  float MixedVolume(VoiceId id) const;
  void Stop(VoiceId id);
  void Pause(VoiceId id);
  void Resume(VoiceId id);
  // Every voice of the owner (its clip and its one-shots).
  void StopAll(const AudioSource& owner);
  void PauseAll(const AudioSource& owner);
  void ResumeAll(const AudioSource& owner);
  void SetVolumeAll(const AudioSource& owner, float ownerVolume);

  const Voice* Find(VoiceId id) const;
  Voice* Find(VoiceId id);
  void Release(int index);
  void ApplyVolume(int index, float ownerVolume);
  int FreeVoice();
  bool OpenDevice(const AudioConfig& config);
  void CloseDevice();
  AudioClip Decode(std::string name, const void* bytes, size_t size);
  // A clip another AudioSystem decoded plays nothing here (logged once).
  bool Playable(const AudioClip& clip);

  std::vector<Voice> voices_;
  std::unordered_map<std::string, AudioClip> cache_;
  uint64_t session_ = 0;
  bool device_ = false;
  bool warnedFull_ = false;
  bool warnedForeign_ = false;
  float groupGains_[2] = {1.0f, 1.0f};
};

}  // namespace engine
