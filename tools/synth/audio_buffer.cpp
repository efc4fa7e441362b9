/*
 * Stores samples as one vector per channel and mixes other sounds into them by addition, so
 * overlapping sounds sum. The circular flag decides what happens at the edges: out-of-range frames
 * wrap round or are dropped. AddBuffer goes through Add for each sample, whereas AddMono works out
 * its range or wrap itself.
 */
#include "tools/synth/audio_buffer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

AudioBuffer::AudioBuffer(int channels, int sampleRate, int64_t frames, bool circular)
    : sampleRate_(sampleRate), circular_(circular) {
  // Out-of-range arguments are clamped, not rejected: 0 channels become 1, 5 become 2, and a
  // negative length becomes empty.
  data_.assign(static_cast<size_t>(std::clamp(channels, 1, 2)),
               std::vector<float>(static_cast<size_t>(std::max<int64_t>(frames, 0)), 0.0f));
}

void AudioBuffer::Add(int c, int64_t frame, float value) {
  const int64_t n = Frames();
  if (n == 0) return;
  if (circular_) {
    frame %= n;
    // The remainder keeps the sign of the frame, so -1 in 100 frames stays -1 until this makes it
    // 99.
    if (frame < 0) frame += n;
  } else if (frame < 0 || frame >= n) {
    return;
  }
  data_[static_cast<size_t>(c)][static_cast<size_t>(frame)] += value;
}

void PanGains(float pan, float* left, float* right) {
  const float p = std::clamp(pan, -1.0f, 1.0f);
  // Maps pan -1..1 to an angle of 0..π/2. Hard left gives gains of √2 and 0, the centre 1 and 1,
  // and the squares add up to 2 throughout.
  const float angle = (p + 1.0f) * 0.25f * std::numbers::pi_v<float>;
  // Both gains are 1/sqrt(2) at the centre; scale so the centre keeps unit gain per side.
  *left = std::cos(angle) * std::numbers::sqrt2_v<float>;
  *right = std::sin(angle) * std::numbers::sqrt2_v<float>;
}

void AudioBuffer::AddMono(const std::vector<float>& signal, int64_t startFrame, float gain, float pan) {
  const int64_t n = Frames();
  if (n == 0 || signal.empty()) return;
  float gl = gain, gr = gain;
  if (Channels() == 2) {
    PanGains(pan, &gl, &gr);
    gl *= gain;
    gr *= gain;
  }
  for (int c = 0; c < Channels(); ++c) {
    const float g = c == 0 ? gl : gr;
    std::vector<float>& out = data_[static_cast<size_t>(c)];
    if (!circular_) {
      // Clips the signal once instead of testing each sample. With 100 frames, a start of -3 skips
      // the first 3 samples, and a start of 98 leaves room for only 2.
      const int64_t begin = std::max<int64_t>(0, -startFrame);
      const int64_t end = std::min<int64_t>(static_cast<int64_t>(signal.size()), n - startFrame);
      for (int64_t i = begin; i < end; ++i) {
        out[static_cast<size_t>(startFrame + i)] += g * signal[static_cast<size_t>(i)];
      }
      continue;
    }
    int64_t f = startFrame % n;
    if (f < 0) f += n;
    for (float s : signal) {
      out[static_cast<size_t>(f)] += g * s;
      // Wrapping inside the loop lets a signal longer than the buffer go round several times,
      // adding onto itself.
      if (++f == n) f = 0;
    }
  }
}

void AudioBuffer::AddBuffer(const AudioBuffer& other, int64_t startFrame, float gain) {
  // Channels that only one of the buffers has are left out.
  for (int c = 0; c < std::min(Channels(), other.Channels()); ++c) {
    const std::vector<float>& src = other.Channel(c);
    for (size_t i = 0; i < src.size(); ++i) Add(c, startFrame + static_cast<int64_t>(i), gain * src[i]);
  }
}

void AudioBuffer::Scale(float gain) {
  for (std::vector<float>& ch : data_) {
    for (float& s : ch) s *= gain;
  }
}

float AudioBuffer::Peak() const {
  float peak = 0.0f;
  for (const std::vector<float>& ch : data_) {
    for (float s : ch) peak = std::max(peak, std::abs(s));
  }
  return peak;
}

double AudioBuffer::Rms() const {
  // Summed in double, since a float total would lose small squares over a long buffer.
  double sum = 0.0;
  size_t count = 0;
  for (const std::vector<float>& ch : data_) {
    for (float s : ch) sum += static_cast<double>(s) * s;
    count += ch.size();
  }
  return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count));
}

double AudioBuffer::Mean(int c) const {
  const std::vector<float>& ch = data_[static_cast<size_t>(c)];
  if (ch.empty()) return 0.0;
  double sum = 0.0;
  for (float s : ch) sum += s;
  return sum / static_cast<double>(ch.size());
}

void AudioBuffer::Resize(int64_t frames) {
  // On a circular buffer this also changes the period at which later additions wrap.
  for (std::vector<float>& ch : data_) ch.resize(static_cast<size_t>(std::max<int64_t>(frames, 0)), 0.0f);
}

}  // namespace synth
