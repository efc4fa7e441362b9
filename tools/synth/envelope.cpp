/*
 * Maps a time in seconds to a level by formula alone, so samples may be asked for in any order. A
 * keyed note follows its held curve until the gate, then fades from the level reached there.
 * Breakpoint lists are sorted once, so each lookup can scan forward.
 */
#include "tools/synth/envelope.h"

#include <algorithm>
#include <cmath>

namespace synth {
namespace {

float HeldLevel(const Adsr& e, float t) {
  // With zero attack or decay the test fails before its division is reached.
  if (t < e.attack) {
    const float x = t / e.attack;
    return x * (2.0f - x);  // fast start, gentle arrival at the top
  }
  const float d = t - e.attack;
  if (d < e.decay) {
    const float x = 1.0f - d / e.decay;
    return e.sustain + (1.0f - e.sustain) * x * x;
  }
  return e.sustain;
}

}  // namespace

float Adsr::At(float t, float gate) const {
  if (t < 0.0f) return 0.0f;
  if (t < gate) return HeldLevel(*this, t);
  if (release <= 0.0f) return 0.0f;
  const float x = (t - gate) / release;
  if (x >= 1.0f) return 0.0f;
  const float remaining = 1.0f - x;
  // For a gate halfway through the attack, the held level is 0.75, so the release starts there.
  return HeldLevel(*this, gate) * remaining * remaining;
}

float Decay60(float t, float seconds) {
  if (t < 0.0f || seconds <= 0.0f || t >= seconds) return 0.0f;
  // 60 dB is a factor of 1000: exp(-6.9078 t / seconds).
  const float level = std::exp(-6.9078f * t / seconds);
  const float rampStart = 0.95f * seconds;
  if (t < rampStart) return level;
  return level * (seconds - t) / (seconds - rampStart);
}

Breakpoints::Breakpoints(std::initializer_list<std::pair<float, float>> points) : points_(points) {
  std::sort(points_.begin(), points_.end());
}

float Breakpoints::At(float t) const {
  if (points_.empty()) return 0.0f;
  if (t <= points_.front().first) return points_.front().second;
  for (size_t i = 1; i < points_.size(); ++i) {
    // The strict test passes over equal times, so t1 - t0 is never zero.
    if (t < points_[i].first) {
      const auto& [t0, v0] = points_[i - 1];
      const auto& [t1, v1] = points_[i];
      return v0 + (v1 - v0) * (t - t0) / (t1 - t0);
    }
  }
  return points_.back().second;
}

}  // namespace synth
