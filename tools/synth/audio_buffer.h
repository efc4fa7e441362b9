#pragma once
// AudioBuffer: float samples of one to two channels at one sample rate, the working form of every
// sound before it is written to a file.
//
// A circular buffer stands for one period of a loop: whatever is added past its end wraps to its
// start, so a note that rings over the loop point carries on at the beginning, exactly as it will
// be heard when the file repeats. Samples are nominally in [-1, 1]; nothing clamps them until the
// file is written.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

class AudioBuffer {
 public:
  AudioBuffer() = default;
  // `channels` 1 or 2, `sampleRate` in Hz (> 0), `frames` >= 0.
  AudioBuffer(int channels, int sampleRate, int64_t frames, bool circular = false);

  int Channels() const { return static_cast<int>(data_.size()); }
  int SampleRate() const { return sampleRate_; }
  int64_t Frames() const { return data_.empty() ? 0 : static_cast<int64_t>(data_[0].size()); }
  bool IsCircular() const { return circular_; }
  double Seconds() const { return static_cast<double>(Frames()) / sampleRate_; }

  std::vector<float>& Channel(int c) { return data_[static_cast<size_t>(c)]; }
  const std::vector<float>& Channel(int c) const { return data_[static_cast<size_t>(c)]; }

  // Adds `value` at `frame`. A circular buffer wraps any frame (negative ones too); a plain one
  // drops frames outside [0, Frames()).
  void Add(int c, int64_t frame, float value);

  // Adds a mono signal starting at `startFrame`, with a constant-power pan in [-1 (left), 1 (right)]
  // and a linear `gain`. A mono buffer ignores the pan.
  void AddMono(const std::vector<float>& signal, int64_t startFrame, float gain, float pan = 0.0f);
  // Adds another buffer of the same channel count and rate, frame 0 of `other` at `startFrame`.
  void AddBuffer(const AudioBuffer& other, int64_t startFrame, float gain);

  void Scale(float gain);
  // Largest absolute sample over all channels.
  float Peak() const;
  // Root mean square over all channels and frames (0 for an empty buffer).
  double Rms() const;
  // Mean sample value of channel `c`.
  double Mean(int c) const;
  // Keeps the first `frames` frames (or pads with silence).
  void Resize(int64_t frames);

 private:
  int sampleRate_ = 44100;
  bool circular_ = false;
  std::vector<std::vector<float>> data_;
};

// Left and right gains of a constant-power pan; `pan` is clamped to [-1, 1].
void PanGains(float pan, float* left, float* right);

}  // namespace synth
