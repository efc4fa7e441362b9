// Fuzzes the sound tool's WAV reader. Any bytes decode to 16-bit mono or stereo samples of whole
// frames at a positive sample rate, or give an error; a decoded file, written back, decodes to the
// same samples (the one sample below -32767 comes back as -32767: the writer keeps the range
// symmetric).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "tools/synth/wav_file.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  std::string error;
  const std::optional<synth::WavData> wav = synth::DecodeWav(bytes, &error);
  if (!wav) {
    Check(!error.empty(), "a failed decode without an error");
    return 0;
  }
  Check((wav->channels == 1 || wav->channels == 2) && wav->bitsPerSample == 16, "an unsupported layout");
  Check(wav->sampleRate > 0, "a sample rate that is not above 0");
  Check(wav->samples.size() % static_cast<size_t>(wav->channels) == 0, "samples of no whole frame");

  const synth::AudioBuffer buffer = synth::ToBuffer(*wav);
  Check(buffer.Channels() == wav->channels && buffer.SampleRate() == wav->sampleRate &&
            buffer.Frames() == wav->Frames(),
        "a buffer unlike its file");
  std::string again;
  const std::optional<synth::WavData> back = synth::DecodeWav(synth::EncodeWav(buffer), &again);
  Check(back.has_value(), "a written file that does not read");
  Check(back->channels == wav->channels && back->sampleRate == wav->sampleRate &&
            back->samples.size() == wav->samples.size(),
        "a written file unlike the one read");
  for (size_t i = 0; i < wav->samples.size(); ++i) {
    const int16_t expected = wav->samples[i] < -32767 ? int16_t{-32767} : wav->samples[i];
    Check(back->samples[i] == expected, "a sample changed by writing it back");
  }
  return 0;
}
