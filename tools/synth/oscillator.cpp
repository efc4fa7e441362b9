/*
 * Produces waveform samples from a phase counted in cycles, and converts note names to numbers and
 * numbers to frequencies. Next computes the sample at the current phase before advancing it, so
 * the first sample belongs to the starting phase. Until SetFrequency is called the increment is 0
 * and the phase stands still.
 */
#include "tools/synth/oscillator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {
namespace {

// Residual of a band-limited step at phase t (in cycles) for a phase step dt.
double PolyBlep(double t, double dt) {
  // With dt at 0 neither branch is taken, so nothing is divided by zero.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

Oscillator::Oscillator(Waveform waveform, float sampleRate, double phase)
    : waveform_(waveform), sampleRate_(sampleRate), phase_(phase - std::floor(phase)) {}

void Oscillator::SetPulseWidth(float width) { pulseWidth_ = std::clamp(width, 0.05f, 0.95f); }

float Oscillator::Next() {
  const double t = phase_;
  const double dt = increment_;
  double value = 0.0;
  switch (waveform_) {
    case Waveform::kSine:
      value = std::sin(2.0 * std::numbers::pi * t);
      break;
    case Waveform::kTriangle:
      value = 1.0 - 4.0 * std::abs(t - 0.5);
      break;
    case Waveform::kSaw:
      // With dt 0.1 and t 0.05 the plain value -0.9 gets a residual of -0.25 subtracted and
      // becomes -0.65, softening the jump.
      value = 2.0 * t - 1.0 - PolyBlep(t, dt);
      break;
    case Waveform::kSquare: {
      value = t < pulseWidth_ ? 1.0 : -1.0;
      value += PolyBlep(t, dt);
      double falling = t - pulseWidth_;
      if (falling < 0.0) falling += 1.0;
      value -= PolyBlep(falling, dt);
      // Remove the offset an uneven pulse carries.
      value -= 2.0 * pulseWidth_ - 1.0;
      break;
    }
  }
  phase_ += dt;
  phase_ -= std::floor(phase_);
  return static_cast<float>(value);
}

double NoteFrequency(double note, double cents) {
  return 440.0 * std::pow(2.0, (note - 69.0 + cents / 100.0) / 12.0);
}

int NoteNumber(const char* name) {
  if (name == nullptr) return -1;
  // Octaves start at C, hence A is 9. "Bb2" gives 11 - 1 = 10, then (2 + 1) * 12 + 10 = 46.
  static constexpr int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const char letter = name[0];
  if (letter < 'A' || letter > 'G') return -1;
  int semitone = kSteps[letter - 'A'];
  int i = 1;
  if (name[i] == '#') {
    ++semitone;
    ++i;
  } else if (name[i] == 'b') {
    --semitone;
    ++i;
  }
  bool negative = false;
  if (name[i] == '-') {
    negative = true;
    ++i;
  }
  if (name[i] < '0' || name[i] > '9' || name[i + 1] != '\0') return -1;
  const int octave = (name[i] - '0') * (negative ? -1 : 1);
  const int note = (octave + 1) * 12 + semitone;
  return note >= 0 && note <= 127 ? note : -1;
}

}  // namespace synth
