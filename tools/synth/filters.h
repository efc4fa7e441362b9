#pragma once
// Filters: the tone-shaping family. Biquad for fixed curves (RBJ cookbook), a state-variable filter
// for sweeps (its cutoff may change every sample without blowing up), and a one-pole smoother.
//
// Frequencies are in Hz and must lie in (0, sampleRate / 2); Q > 0 (0.707 is flat).

#include <vector>

namespace synth {

class AudioBuffer;

class Biquad {
 public:
  static Biquad LowPass(float sampleRate, float hz, float q = 0.7071f);
  static Biquad HighPass(float sampleRate, float hz, float q = 0.7071f);
  // Band-pass with 0 dB at the centre.
  static Biquad BandPass(float sampleRate, float hz, float q);
  // Bell boost or cut of `gainDb` around `hz`.
  static Biquad Peak(float sampleRate, float hz, float q, float gainDb);
  static Biquad LowShelf(float sampleRate, float hz, float gainDb);
  static Biquad HighShelf(float sampleRate, float hz, float gainDb);

  float Process(float x);
  void Process(std::vector<float>& signal);
  void Reset() { z1_ = z2_ = 0.0; }
  // Gain in dB of the curve at `hz` (for checking a design).
  double ResponseDb(float sampleRate, float hz) const;

 private:
  // Coefficients in the cookbook's form, divided through by a0.
  static Biquad Normalised(double b0, double b1, double b2, double a0, double a1, double a2);
  Biquad(double b0, double b1, double b2, double a1, double a2)
      : b0_(b0), b1_(b1), b2_(b2), a1_(a1), a2_(a2) {}
  double b0_, b1_, b2_, a1_, a2_;
  double z1_ = 0.0, z2_ = 0.0;
};

// Zavalishin's trapezoidal state-variable filter: one input, low/band/high outputs at once.
class StateVariableFilter {
 public:
  explicit StateVariableFilter(float sampleRate) : sampleRate_(sampleRate) {}
  // Cutoff is clamped to [10 Hz, 0.45 × sampleRate]; `q` >= 0.5.
  void Set(float hz, float q);
  void Process(float x);
  float Low() const { return static_cast<float>(low_); }
  float Band() const { return static_cast<float>(band_); }
  float High() const { return static_cast<float>(high_); }

 private:
  float sampleRate_;
  double g_ = 0.0, k_ = 1.414, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
  double ic1_ = 0.0, ic2_ = 0.0;
  double low_ = 0.0, band_ = 0.0, high_ = 0.0;
};

// One-pole low-pass, for smoothing control signals and gentle darkening.
class OnePole {
 public:
  OnePole(float sampleRate, float hz);
  float Process(float x) {
    state_ += coefficient_ * (x - state_);
    return state_;
  }

 private:
  float coefficient_;
  float state_ = 0.0f;
};

// Runs a fixed filter over every channel of a buffer. On a circular buffer the filter first runs
// once around the loop to settle, so the result is periodic and continuous at the loop point.
void ApplyFilter(AudioBuffer& buffer, const Biquad& design);

}  // namespace synth
