#pragma once
// Reading and writing 16-bit PCM WAV files (RIFF, format tag 1), the only format the game ships.
//
// The writer rounds each sample to the nearest step and clamps it to [-32767, 32767], so a
// full-scale sample never wraps and positive and negative limits are symmetric. The reader checks
// the header properly (it is used to verify the build's own output) and reports what is wrong.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/synth/audio_buffer.h"

namespace synth {

// The decoded content of a WAV file: interleaved 16-bit samples.
struct WavData {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  std::vector<int16_t> samples;  // frame-major: left, right, left, right, ...

  int64_t Frames() const { return channels == 0 ? 0 : static_cast<int64_t>(samples.size()) / channels; }
  int16_t At(int64_t frame, int channel) const {
    return samples[static_cast<size_t>(frame * channels + channel)];
  }
};

// The file's bytes for `buffer` (channels 1 or 2).
std::vector<uint8_t> EncodeWav(const AudioBuffer& buffer);
// Writes the file; on failure returns false and sets `error`.
bool WriteWav(const std::string& path, const AudioBuffer& buffer, std::string* error);

// Decodes bytes of a 16-bit PCM WAV file; on failure returns none and sets `error`.
std::optional<WavData> DecodeWav(const std::vector<uint8_t>& bytes, std::string* error);
std::optional<WavData> ReadWav(const std::string& path, std::string* error);

// The samples of `wav` as floats (1 = full scale), for analysis.
AudioBuffer ToBuffer(const WavData& wav);

}  // namespace synth
