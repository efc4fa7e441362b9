#include "engine/audio/audio_system.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_decoder.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/platform/platform.h"

namespace engine {

namespace {

// SDL2_mixer is one device per process: the first AudioSystem to open it holds it until it closes.
AudioSystem* gDeviceHolder = nullptr;
// Starts at 1 because 0 is the default session of a ClipData, so data that was never stamped
// matches no system.
uint64_t gNextSession = 1;

bool ShouldUseDevice(World& world, const AudioConfig& config) {
  switch (config.backend) {
    case AudioConfig::Backend::kSilent:
      return false;
    case AudioConfig::Backend::kDevice:
      return true;
    case AudioConfig::Backend::kAuto:
      break;
  }
  // A World without a configured Platform is a test or a tool: it stays quiet.
  const Platform* platform = world.FindSystem<Platform>();
  return platform && !platform->Config().headless;
}

}  // namespace

AudioSystem::AudioSystem(World& world) : AudioSystem(world, AudioConfig{}) {}

AudioSystem::AudioSystem(World& world, const AudioConfig& config)
    : WorldSystem(world), session_(gNextSession++) {
  // At least one voice is needed: FreeVoice grows the table by doubling, and zero doubled stays
  // zero. The table is sized before OpenDevice, which allocates as many mixer channels as it has
  // entries.
  const int channels = std::clamp(config.channels, 1, kMaxVoices);
  voices_.resize(static_cast<size_t>(channels));
  if (!ShouldUseDevice(world, config)) {
    log::Info("audio: no sound device in this run; sounds run silent");
    return;
  }
  device_ = OpenDevice(config);
}

AudioSystem::~AudioSystem() {
  // Sources are gone by now (the World removes objects before systems); the clips go before the
  // device closes.
  for (size_t i = 0; i < voices_.size(); ++i) {
    if (voices_[i].active) Release(static_cast<int>(i));
  }
  cache_.clear();
  if (device_) CloseDevice();
}

bool AudioSystem::OpenDevice(const AudioConfig& config) {
  if (gDeviceHolder) {
    log::Warn("audio: another world holds the sound device; sounds in this one run silent");
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::Warn(std::string("audio: no sound device (") + SDL_GetError() + "); sounds run silent");
    return false;
  }
  const int frequency = std::clamp(config.frequency, 8000, 192000);
  if (Mix_OpenAudio(frequency, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log::Warn(std::string("audio: the sound device does not open (") + Mix_GetError() +
              "); sounds run silent");
    // Undoes the SDL_InitSubSystem above, since CloseDevice runs only for a device that opened.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  // SDL2_mixer marks a paused channel with the tick count, and a count of 0 reads as "not paused":
  // within the first millisecond after SDL starts a Pause would be lost.
  while (SDL_GetTicks() == 0) SDL_Delay(1);
  Mix_AllocateChannels(static_cast<int>(voices_.size()));
  // Claimed only once the device is open, so a failed attempt does not keep a later World from
  // trying.
  gDeviceHolder = this;
  int actualFrequency = 0, actualChannels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&actualFrequency, &format, &actualChannels);
  const char* driver = SDL_GetCurrentAudioDriver();
  log::Info(std::string("audio: ") + (driver ? driver : "unknown") + " device, " +
            IntToText(actualFrequency) + " Hz, " + IntToText(static_cast<int64_t>(voices_.size())) +
            " voices");
  return true;
}

void AudioSystem::CloseDevice() {
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  gDeviceHolder = nullptr;
  device_ = false;
}

// ---------------------------------------------------------------------------------------------
// Clips

AudioClip AudioSystem::LoadClip(std::string_view resourcePath) {
  const std::string key(resourcePath);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  AudioClip clip;
  const std::optional<std::string> path = world_.System<Platform>().GetResources().FilePath(resourcePath);
  if (!path) {
    log::Warn("audio: no sound file \"" + key + "\"");
  } else if (const std::optional<std::string> bytes = ReadFileText(*path); !bytes) {
    log::Warn("audio: cannot read \"" + *path + "\"");
  } else {
    clip = Decode(key, bytes->data(), bytes->size());
  }
  cache_.emplace(key, clip);
  return clip;
}

AudioClip AudioSystem::ClipFromBytes(std::string name, const void* bytes, size_t size) {
  return Decode(std::move(name), bytes, size);
}

AudioClip AudioSystem::Decode(std::string name, const void* bytes, size_t size) {
  // SDL takes a memory buffer's size as an int, hence the upper limit.
  if (!bytes || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
    log::Warn("audio: \"" + name + "\" is empty or too large");
    return {};
  }
  DecodedClip decoded = device_ ? DecodeClipForMixer(bytes, size) : ProbeClip(bytes, size);
  if (!decoded.error.empty()) {
    log::Warn("audio: \"" + name + "\": " + decoded.error);
    return {};
  }
  auto data = std::make_shared<ClipData>();
  data->name = std::move(name);
  data->lengthSeconds = decoded.lengthSeconds;
  data->chunk = decoded.chunk;
  data->session = session_;
  return AudioClip(std::move(data));
}

bool AudioSystem::Playable(const AudioClip& clip) {
  if (clip.IsEmpty()) return false;
  // Session numbers count upwards, so a clip that outlives its system does not match a later one,
  // even one built at the same address.
  if (clip.Data()->session == session_) return true;
  if (!warnedForeign_) {
    log::Warn("audio: \"" + clip.Name() + "\" was loaded by another world's audio; it plays nothing here");
    warnedForeign_ = true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Voices

int AudioSystem::ActiveVoiceCount() const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

const AudioSystem::Voice* AudioSystem::Find(VoiceId id) const {
  if (id.index < 0 || id.index >= static_cast<int>(voices_.size())) return nullptr;
  const Voice& v = voices_[static_cast<size_t>(id.index)];
  // Slots are reused, so the index alone is not enough. If an id holds index 3, generation 5 and
  // that voice ends, the slot moves to generation 6, and the id finds nothing even when another
  // sound is playing there.
  return v.active && v.generation == id.generation ? &v : nullptr;
}

AudioSystem::Voice* AudioSystem::Find(VoiceId id) {
  return const_cast<Voice*>(static_cast<const AudioSystem*>(this)->Find(id));
}

int AudioSystem::FreeVoice() {
  for (size_t i = 0; i < voices_.size(); ++i) {
    if (!voices_[i].active) return static_cast<int>(i);
  }
  const size_t count = voices_.size();
  if (count >= static_cast<size_t>(kMaxVoices)) {
    if (!warnedFull_) {
      log::Warn("audio: all " + IntToText(kMaxVoices) + " voices are busy; sounds beyond them are dropped");
      warnedFull_ = true;
    }
    return -1;
  }
  // Doubles up to the cap: 100 voices become 200, then 256. The mixer's channels grow to match,
  // and the old count is the index of the first new voice. The resize may move the voices, so
  // pointers and references into the table do not survive it.
  voices_.resize(std::min(count * 2, static_cast<size_t>(kMaxVoices)));
  if (device_) Mix_AllocateChannels(static_cast<int>(voices_.size()));
  return static_cast<int>(count);
}

AudioSystem::VoiceId AudioSystem::Start(AudioSource& owner, const AudioClip& clip, bool loop, float scale,
                                        float ownerVolume) {
  if (!Playable(clip)) return {};
  const int index = FreeVoice();
  if (index < 0) return {};
  Voice& v = voices_[static_cast<size_t>(index)];
  v.owner = &owner;
  v.clip = clip.Data();
  v.position = 0.0;
  v.scale = scale;
  v.active = true;
  v.paused = false;
  v.loop = loop;
  // Set before playing starts, because a mixer channel keeps the volume of its last sound and
  // would otherwise begin at that level.
  ApplyVolume(index, ownerVolume);
  if (device_ && Mix_PlayChannel(index, v.clip->chunk, loop ? -1 : 0) < 0) {
    log::Warn("audio: \"" + clip.Name() + "\" does not play: " + Mix_GetError());
    Release(index);
    return {};
  }
  return VoiceId{index, v.generation};
}

// Ends the bookkeeping only; the mixer is not told. Raising the generation makes ids handed out
// for this voice stale, and resetting the clip may drop the last hold on its samples.
void AudioSystem::Release(int index) {
  Voice& v = voices_[static_cast<size_t>(index)];
  v.active = false;
  v.paused = false;
  v.owner = nullptr;
  v.clip.reset();
  ++v.generation;
}

void AudioSystem::ApplyVolume(int index, float ownerVolume) {
  Voice& v = voices_[static_cast<size_t>(index)];
  v.ownerVolume = ownerVolume;
  v.volume = std::clamp(ownerVolume * v.scale * GroupGain(v.owner->Group()), 0.0f, 1.0f);
  if (device_) Mix_Volume(index, static_cast<int>(std::lround(v.volume * MIX_MAX_VOLUME)));
}

bool AudioSystem::IsPaused(VoiceId id) const {
  const Voice* v = Find(id);
  return v && v->paused;
}

float AudioSystem::MixedVolume(VoiceId id) const {
  const Voice* v = Find(id);
  if (!v || v->paused) return 0.0f;
  // Passing -1 reads the channel's volume without changing it. The mixer's whole steps show here:
  // 0.3 is set as 38 and reads back as about 0.297.
  if (device_) return static_cast<float>(Mix_Volume(id.index, -1)) / MIX_MAX_VOLUME;
  return v->volume;
}

void AudioSystem::Stop(VoiceId id) {
  if (!Find(id)) return;
  // Halted before Release, so the mixer is no longer reading the samples when the voice lets go of
  // them.
  if (device_) Mix_HaltChannel(id.index);
  Release(id.index);
}

void AudioSystem::Pause(VoiceId id) {
  Voice* v = Find(id);
  if (!v || v->paused) return;
  v->paused = true;
  if (device_) Mix_Pause(id.index);
}

void AudioSystem::Resume(VoiceId id) {
  Voice* v = Find(id);
  if (!v || !v->paused) return;
  v->paused = false;
  if (device_) Mix_Resume(id.index);
}

void AudioSystem::StopAll(const AudioSource& owner) {
  for (size_t i = 0; i < voices_.size(); ++i) {
    if (voices_[i].active && voices_[i].owner == &owner)
      Stop(VoiceId{static_cast<int>(i), voices_[i].generation});
  }
}

void AudioSystem::PauseAll(const AudioSource& owner) {
  for (size_t i = 0; i < voices_.size(); ++i) {
    if (voices_[i].active && voices_[i].owner == &owner)
      Pause(VoiceId{static_cast<int>(i), voices_[i].generation});
  }
}

void AudioSystem::ResumeAll(const AudioSource& owner) {
  for (size_t i = 0; i < voices_.size(); ++i) {
    if (voices_[i].active && voices_[i].owner == &owner)
      Resume(VoiceId{static_cast<int>(i), voices_[i].generation});
  }
}

void AudioSystem::SetVolumeAll(const AudioSource& owner, float ownerVolume) {
  for (size_t i = 0; i < voices_.size(); ++i) {
    // Paused voices are included, so they come back at the new level.
    if (voices_[i].active && voices_[i].owner == &owner) ApplyVolume(static_cast<int>(i), ownerVolume);
  }
}

void AudioSystem::SetGroupGain(AudioGroup group, float gain) {
  groupGains_[static_cast<size_t>(group)] = std::isnan(gain) ? 0.0f : std::clamp(gain, 0.0f, 1.0f);
  for (size_t i = 0; i < voices_.size(); ++i) {
    if (voices_[i].active && voices_[i].owner->Group() == group)
      ApplyVolume(static_cast<int>(i), voices_[i].ownerVolume);
  }
}

void AudioSystem::OnInput() {
  const double elapsed = world_.GetClock().UnscaledFrameTime();
  for (size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (!v.active) continue;
    if (device_) {
      // A paused channel still counts as playing; one that has run out does not.
      if (!Mix_Playing(static_cast<int>(i))) Release(static_cast<int>(i));
      continue;
    }
    if (v.paused) continue;
    v.position += elapsed;
    const double length = v.clip->lengthSeconds;
    if (v.position < length) continue;
    if (v.loop) {
      // Keeps the overshoot, so loops do not drift: in a 1-second clip, 0.9 plus a 0.25 frame
      // gives 1.15 and wraps to 0.15. fmod also covers a frame longer than the whole clip, and
      // relies on a length above zero, which decoding ensures.
      v.position = std::fmod(v.position, length);
    } else {
      Release(static_cast<int>(i));
    }
  }
}

}  // namespace engine
