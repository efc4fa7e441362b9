/*
 * Brings finished clips to a target loudness under a peak ceiling, editing the buffer in place.
 * One-shots are cleaned of offset, trimmed, scaled by their loudest window, limited, faded and
 * scaled once more to the ceiling. Loops get only offset removal and a single gain, because
 * trimming or fading their ends would break the seam.
 */
#include "tools/synth/mastering.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <vector>

#include "tools/synth/audio_buffer.h"
#include "tools/synth/filters.h"

namespace synth {

// Measuring the loudest stretch, not the whole clip, keeps a long quiet tail from lowering the
// figure. A clip shorter than the window is measured whole.
double LoudestWindowRms(const AudioBuffer& buffer, float window) {
  const int64_t frames = buffer.Frames();
  if (frames == 0) return 0.0;
  const int64_t length = std::clamp<int64_t>(static_cast<int64_t>(window * buffer.SampleRate()), 1, frames);
  // Running sum of squares over all channels: the window slides one frame at a time.
  std::vector<double> energy(static_cast<size_t>(frames), 0.0);
  for (int c = 0; c < buffer.Channels(); ++c) {
    const std::vector<float>& ch = buffer.Channel(c);
    for (size_t i = 0; i < ch.size(); ++i) energy[i] += static_cast<double>(ch[i]) * ch[i];
  }
  double sum = 0.0, best = 0.0;
  for (int64_t i = 0; i < frames; ++i) {
    sum += energy[static_cast<size_t>(i)];
    if (i >= length) sum -= energy[static_cast<size_t>(i - length)];
    // Only full windows count; before frame length - 1 the sum is still filling.
    if (i >= length - 1) best = std::max(best, sum);
  }
  return std::sqrt(std::max(best, 0.0) / static_cast<double>(length * buffer.Channels()));
}

void RemoveDc(AudioBuffer& buffer, float hz) {
  ApplyFilter(buffer, Biquad::HighPass(static_cast<float>(buffer.SampleRate()), hz));
}

void Limit(AudioBuffer& buffer, float ceiling, float attack) {
  const int64_t frames = buffer.Frames();
  // A clip already under the ceiling is left exactly as it was.
  if (frames == 0 || buffer.Peak() <= ceiling) return;
  const int64_t reach = std::max<int64_t>(1, static_cast<int64_t>(attack * buffer.SampleRate()));
  // The gain each frame needs on its own.
  std::vector<float> need(static_cast<size_t>(frames), 1.0f);
  for (int c = 0; c < buffer.Channels(); ++c) {
    const std::vector<float>& ch = buffer.Channel(c);
    for (size_t i = 0; i < ch.size(); ++i) {
      const float a = std::abs(ch[i]);
      // The channel needing the most reduction sets the gain for the whole frame, which preserves
      // the balance between channels. With a ceiling of 0.9, a sample at 1.2 needs 0.75.
      if (a > ceiling) need[i] = std::min(need[i], ceiling / a);
    }
  }
  // Minimum over ±reach (a sliding-window minimum), then a moving average over ±reach/2: every
  // frame averaged at a point lies within reach of it, so the result never exceeds that point's
  // own need, while the curve has no corners.
  std::vector<float> floorGain(static_cast<size_t>(frames));
  // Holds frame indices in time order with rising need, so the front is always the window's
  // minimum.
  std::deque<int64_t> window;
  for (int64_t i = 0, next = 0; i < frames; ++i) {
    for (; next < std::min(frames, i + reach + 1); ++next) {
      // An older frame that needs no less gain than the new one also leaves the window sooner, so
      // it can never be the minimum again.
      while (!window.empty() && need[static_cast<size_t>(window.back())] >= need[static_cast<size_t>(next)]) {
        window.pop_back();
      }
      window.push_back(next);
    }
    while (window.front() < i - reach) window.pop_front();
    floorGain[static_cast<size_t>(i)] = need[static_cast<size_t>(window.front())];
  }
  const int64_t half = std::max<int64_t>(1, reach / 2);
  // Entry i is the sum of the first i gains, so any average takes one subtraction however wide the
  // window is.
  std::vector<double> prefix(static_cast<size_t>(frames) + 1, 0.0);
  for (int64_t i = 0; i < frames; ++i)
    prefix[static_cast<size_t>(i + 1)] = prefix[static_cast<size_t>(i)] + floorGain[static_cast<size_t>(i)];
  for (int64_t i = 0; i < frames; ++i) {
    // Near the ends the window is cut short, and dividing by hi - lo keeps the average true there.
    const int64_t lo = std::max<int64_t>(0, i - half), hi = std::min(frames, i + half + 1);
    const float gain = static_cast<float>(
        (prefix[static_cast<size_t>(hi)] - prefix[static_cast<size_t>(lo)]) / static_cast<double>(hi - lo));
    for (int c = 0; c < buffer.Channels(); ++c) buffer.Channel(c)[static_cast<size_t>(i)] *= gain;
  }
}

void TrimTail(AudioBuffer& buffer, float thresholdDb, float keep) {
  // Relative to the clip's own peak, so the cut does not depend on level: -54 dB is about 0.002 of
  // the peak.
  const float threshold = buffer.Peak() * DbToGain(thresholdDb);
  int64_t last = 0;
  for (int c = 0; c < buffer.Channels(); ++c) {
    const std::vector<float>& ch = buffer.Channel(c);
    // The scan goes backwards and stops at the latest loud frame found in earlier channels, so the
    // end suits every channel.
    for (int64_t i = static_cast<int64_t>(ch.size()) - 1; i > last; --i) {
      if (std::abs(ch[static_cast<size_t>(i)]) > threshold) {
        last = i;
        break;
      }
    }
  }
  const int64_t end = std::min(buffer.Frames(), last + 1 + static_cast<int64_t>(keep * buffer.SampleRate()));
  buffer.Resize(end);
}

void FadeEdges(AudioBuffer& buffer, float in, float out) {
  const int64_t frames = buffer.Frames();
  const int64_t fadeIn = std::min(frames, static_cast<int64_t>(in * buffer.SampleRate()));
  const int64_t fadeOut = std::min(frames, static_cast<int64_t>(out * buffer.SampleRate()));
  for (int c = 0; c < buffer.Channels(); ++c) {
    std::vector<float>& ch = buffer.Channel(c);
    for (int64_t i = 0; i < fadeIn; ++i) {
      ch[static_cast<size_t>(i)] *= 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * i / fadeIn);
    }
    // The last frame gets gain 0 exactly.
    for (int64_t k = 0; k < fadeOut; ++k) {
      // For a fade of one frame the divisor is held at 1, which avoids 0 / 0.
      const float x = static_cast<float>(k) / std::max<int64_t>(1, fadeOut - 1);
      ch[static_cast<size_t>(frames - 1 - k)] *= 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * x);
    }
  }
}

void MasterOneShot(AudioBuffer& buffer, const EffectLevels& levels) {
  // Offset goes first, as it would count as signal in both the trim threshold and the loudness.
  RemoveDc(buffer);
  TrimTail(buffer, -54.0f, 0.03f);
  const double loud = LoudestWindowRms(buffer);
  if (loud <= 0.0) return;
  buffer.Scale(static_cast<float>(levels.loudness / loud));
  Limit(buffer, levels.ceiling);
  FadeEdges(buffer, 0.0015f, 0.02f);
  const float peak = buffer.Peak();
  // Limiting and fading can leave the peak below the ceiling. This last gain puts it there, so the
  // final loudness may differ from the target.
  if (peak > 0.0f) buffer.Scale(levels.ceiling / peak);
}

void MasterLoop(AudioBuffer& buffer, float loudness, float ceiling) {
  RemoveDc(buffer);
  const double loud = LoudestWindowRms(buffer);
  const float peak = buffer.Peak();
  if (loud <= 0.0 || peak <= 0.0f) return;
  // The smaller gain wins. If loudness asks for 2 and the ceiling allows 1.5, the loop is scaled
  // by 1.5 and stays quieter than the target, with no limiter needed.
  buffer.Scale(std::min(static_cast<float>(loudness / loud), ceiling / peak));
}

}  // namespace synth
