#pragma once
// Decoding of sound files for the AudioSystem (internal to engine/audio). Both backends accept the
// same files, WAV (RIFF/WAVE) and Ogg Vorbis, recognised by their first bytes, so a sound that
// loads in a headless run also loads with a device and the other way round.

#include <cstddef>
#include <cstdint>
#include <string>

struct Mix_Chunk;

namespace engine {

struct DecodedClip {
  Mix_Chunk* chunk = nullptr;  // device backend only; the caller owns it
  float lengthSeconds = 0.0f;
  std::string error;  // empty on success
};

enum class SoundFormat { kUnknown, kWav, kOggVorbis };

SoundFormat DetectSoundFormat(const void* bytes, size_t size);

// Length only, without a device: WAV through SDL's parser, Ogg through libvorbisfile.
DecodedClip ProbeClip(const void* bytes, size_t size);

// Samples converted to the open mixer's format through SDL2_mixer. The mixer must be open.
DecodedClip DecodeClipForMixer(const void* bytes, size_t size);

}  // namespace engine
