/*
 * Designs filters from a frequency in Hz and runs them one sample at a time. Each biquad factory
 * computes raw coefficients in double and divides them by a0; processing then needs only those
 * five numbers and two state values. The state-variable filter separates setting coefficients from
 * processing, so its cutoff can move while its state carries on.
 */
#include "tools/synth/filters.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "tools/synth/audio_buffer.h"

namespace synth {
namespace {

constexpr double kPi = std::numbers::pi;

// Angle advanced per sample, in radians: 11025 Hz at a rate of 44100 gives pi / 2.
double Omega(float sampleRate, float hz) { return 2.0 * kPi * hz / sampleRate; }

}  // namespace

Biquad Biquad::Normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
  return Biquad(b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0);
}

Biquad Biquad::LowPass(float sampleRate, float hz, float q) {
  const double w = Omega(sampleRate, hz), c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
  return Normalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::HighPass(float sampleRate, float hz, float q) {
  const double w = Omega(sampleRate, hz), c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
  // The three numerator terms sum to zero, so a constant offset is removed completely once the
  // filter settles.
  return Normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::BandPass(float sampleRate, float hz, float q) {
  const double w = Omega(sampleRate, hz), c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
  return Normalised(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::Peak(float sampleRate, float hz, float q, float gainDb) {
  // Half the gain in dB goes to the numerator and half to the denominator. At 6 dB, a is about
  // 1.41 and the centre gain is a * a, about 2.
  const double a = std::pow(10.0, gainDb / 40.0);
  const double w = Omega(sampleRate, hz), c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
  return Normalised(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
}

Biquad Biquad::LowShelf(float sampleRate, float hz, float gainDb) {
  const double a = std::pow(10.0, gainDb / 40.0);
  const double w = Omega(sampleRate, hz), c = std::cos(w), s = std::sin(w);
  const double beta = 2.0 * std::sqrt(a) * s / (2.0 * 0.7071);
  return Normalised(a * ((a + 1) - (a - 1) * c + beta), 2 * a * ((a - 1) - (a + 1) * c),
                    a * ((a + 1) - (a - 1) * c - beta), (a + 1) + (a - 1) * c + beta,
                    -2 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - beta);
}

Biquad Biquad::HighShelf(float sampleRate, float hz, float gainDb) {
  const double a = std::pow(10.0, gainDb / 40.0);
  const double w = Omega(sampleRate, hz), c = std::cos(w), s = std::sin(w);
  const double beta = 2.0 * std::sqrt(a) * s / (2.0 * 0.7071);
  return Normalised(a * ((a + 1) + (a - 1) * c + beta), -2 * a * ((a - 1) + (a + 1) * c),
                    a * ((a + 1) + (a - 1) * c - beta), (a + 1) - (a - 1) * c + beta,
                    2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - beta);
}

float Biquad::Process(float x) {
  const double y = b0_ * x + z1_;
  // The order matters: z1_ needs the old z2_, which the next line overwrites.
  z1_ = b1_ * x - a1_ * y + z2_;
  z2_ = b2_ * x - a2_ * y;
  return static_cast<float>(y);
}

void Biquad::Process(std::vector<float>& signal) {
  for (float& s : signal) s = Process(s);
}

double Biquad::ResponseDb(float sampleRate, float hz) const {
  const std::complex<double> z = std::polar(1.0, -Omega(sampleRate, hz));  // z^-1
  const std::complex<double> num = b0_ + b1_ * z + b2_ * z * z;
  const std::complex<double> den = 1.0 + a1_ * z + a2_ * z * z;
  return 20.0 * std::log10(std::abs(num / den));
}

void StateVariableFilter::Set(float hz, float q) {
  // The tangent below grows without bound towards half the sample rate, so the cutoff stops short
  // of it, at 19845 Hz for a rate of 44100.
  const double cutoff = std::clamp<double>(hz, 10.0, 0.45 * sampleRate_);
  g_ = std::tan(kPi * cutoff / sampleRate_);
  k_ = 1.0 / std::max(q, 0.5f);
  a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
  a2_ = g_ * a1_;
  a3_ = g_ * a2_;
}

// Needs Set first: with the initial zero coefficients, low and band stay at 0 and high passes the
// input through.
void StateVariableFilter::Process(float x) {
  const double v3 = x - ic2_;
  const double v1 = a1_ * ic1_ + a2_ * v3;
  const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  band_ = v1;
  low_ = v2;
  high_ = x - k_ * v1 - v2;
}

OnePole::OnePole(float sampleRate, float hz)
    : coefficient_(static_cast<float>(1.0 - std::exp(-2.0 * kPi * hz / sampleRate))) {}

void ApplyFilter(AudioBuffer& buffer, const Biquad& design) {
  for (int c = 0; c < buffer.Channels(); ++c) {
    // A fresh copy per channel keeps one channel's state out of the next.
    Biquad filter = design;
    std::vector<float>& ch = buffer.Channel(c);
    if (buffer.IsCircular()) {
      // The output is dropped and the samples stay untouched; only the filter's state is wanted,
      // as if the loop had already played once.
      for (float s : ch) filter.Process(s);
    }
    filter.Process(ch);
  }
}

}  // namespace synth
