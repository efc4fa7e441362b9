/*
 * Renders single notes, drum hits and noise textures as mono float signals, computed sample by
 * sample. Tone, FmTone and Noise turn curves of time into sound; the electric piano, bell, snare
 * and tom layer such signals with MixInto, and some voices finish with Saturate. Pluck, PadVoice,
 * SoftBass, SynthBass and Lead run their own sample loops instead. The random voices share the
 * caller's generator by reference, so the number and order of draws in one voice decide what every
 * later voice using that generator sounds like.
 */
#include "tools/synth/voices.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/synth/envelope.h"
#include "tools/synth/filters.h"

namespace synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Converts a duration to a sample count, dropping any fraction: 0.5 s at 48000 Hz is 24000. A
// negative duration counts as zero, since casting a negative float to size_t would be undefined.
size_t Samples(int rate, float seconds) {
  return static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(rate));
}

// Takes one draw per call, so a noise voice uses up as many draws as it has samples, and changing
// its length shifts every later random value.
float White(engine::Random& random) { return random.Range(-1.0f, 1.0f); }

}  // namespace

Signal Tone(int rate, float seconds, Waveform waveform, const Curve& hz, const Curve& level) {
  Signal out(Samples(rate, seconds));
  Oscillator osc(waveform, static_cast<float>(rate));
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    osc.SetFrequency(hz(t));
    out[i] = osc.Next() * level(t);
  }
  return out;
}

// Both phases are counted in cycles and advanced by f / rate, so a moving pitch bends smoothly
// instead of jumping as sin(f * t) would. The index is a phase offset in radians.
Signal FmTone(int rate, float seconds, const Curve& hz, float ratio, const Curve& index, const Curve& level) {
  Signal out(Samples(rate, seconds));
  double carrier = 0.0, modulator = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    const double f = hz(t);
    const double m = std::sin(kTwoPi * modulator);
    out[i] = static_cast<float>(std::sin(kTwoPi * carrier + index(t) * m)) * level(t);
    carrier += f / rate;
    modulator += ratio * f / rate;
    // Dropping whole cycles leaves the sines unchanged and keeps the phases in [0, 1), so
    // precision doesn't fade on long notes.
    carrier -= std::floor(carrier);
    modulator -= std::floor(modulator);
  }
  return out;
}

// The cutoff curve is read only on every 16th sample, starting with sample 0 so that the filter is
// set before its first input; the level curve is read on every sample.
Signal Noise(int rate, float seconds, engine::Random& random, Band band, const Curve& cutoffHz, float q,
             const Curve& level) {
  Signal out(Samples(rate, seconds));
  StateVariableFilter filter(static_cast<float>(rate));
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    if (i % 16 == 0) filter.Set(cutoffHz(t), q);  // the tangent is costly; 16 samples is smooth enough
    filter.Process(White(random));
    const float y = band == Band::kLow ? filter.Low() : band == Band::kBand ? filter.Band() : filter.High();
    out[i] = y * level(t);
  }
  return out;
}

// The level is half a sine wave lasting 2 to 7 ms, so the pop starts and ends at zero: with 5 ms
// it peaks at 2.5 ms. The 4 ms added to the length are silent. Length and centre are drawn before
// the noise.
Signal Pop(int rate, float centreHz, engine::Random& random) {
  const float seconds = random.Range(0.002f, 0.007f);
  const float centre = centreHz * random.Range(0.7f, 1.4f);
  Signal pop = Noise(
      rate, seconds + 0.004f, random, Band::kBand, [=](float) { return centre; }, 1.5f,
      [=](float t) { return t < seconds ? std::sin(std::numbers::pi_v<float> * t / seconds) : 0.0f; });
  return pop;
}

Signal Crackle(int rate, float seconds, engine::Random& random, float perSecond, float centreHz,
               float level) {
  Signal out(Samples(rate, seconds));
  // The number of pops is fixed and only their places are random: 12 per second over 2.5 s always
  // gives 30.
  const int count = static_cast<int>(std::lround(perSecond * seconds));
  for (int i = 0; i < count; ++i) {
    const int at = static_cast<int>(random.Range(0.0f, 0.98f) * static_cast<float>(out.size()));
    const float gain = level * random.Range(0.3f, 1.0f);
    MixInto(out, Pop(rate, centreHz, random), gain * 2.5f, at);
  }
  // A pop placed near the end can make MixInto grow the signal, so it is cut back to the requested
  // length.
  out.resize(Samples(rate, seconds));
  return out;
}

// The delay around the loop must add up to one period: `length` samples from the line, `fraction`
// from the all-pass and about s from the damping filter. For 440 Hz at 48000 Hz the period is
// 109.09, s is 0.375, whole is 108 and fraction is 0.716. Changing s or the filter without redoing
// this sum detunes the string. Keeping hz at or below rate / 4 leaves `length` at 3 or more, which
// the wrap-around of `at` relies on.
Signal Pluck(int rate, double hz, float ring, float brightness, float velocity, engine::Random& random) {
  // The string: a delay line of one period, read through an all-pass for the fractional part of
  // the period (exact tuning without the loss a linear read has) and a one-zero damping filter
  // (1 - s) + s z^-1. High notes get a lighter damping weight s, or they would die in a blink.
  const double period = static_cast<double>(rate) / hz;
  // Up to 330 Hz s is 0.5, the strongest damping; at 660 Hz it is 0.25, and from 1375 Hz on it
  // stays at 0.12.
  const double s = std::clamp(0.5 * 330.0 / hz, 0.12, 0.5);
  const double whole = std::floor(period - s - 0.5);
  const double fraction = period - s - whole;  // in [0.5, 1.5): where a first-order all-pass is good
  const double allpass = (1.0 - fraction) / (1.0 + fraction);
  const size_t length = static_cast<size_t>(whole);
  std::vector<double> line(length + 1, 0.0);

  // Excitation: one period of noise, darkened by `brightness`, without its mean (so the string
  // carries no offset) and brought to one level whatever its length.
  const size_t burst = static_cast<size_t>(period);
  std::vector<double> excite(burst);
  // Brightness is squared, so the low half of its range changes the cutoff gently: 0 gives 300 Hz,
  // 0.5 gives 1800 Hz and 1 gives 6300 Hz.
  OnePole tone(static_cast<float>(rate), 300.0f + 6000.0f * brightness * brightness);
  double mean = 0.0;
  for (double& e : excite) {
    e = tone.Process(White(random));
    mean += e;
  }
  mean /= static_cast<double>(std::max<size_t>(burst, 1));
  double energy = 0.0;
  for (double& e : excite) {
    e -= mean;
    energy += e * e;
  }
  // Brings the burst to an RMS of 0.6. The tiny constant keeps the division finite if the burst
  // has no energy.
  const double scale = 0.6 / std::sqrt(energy / static_cast<double>(std::max<size_t>(burst, 1)) + 1e-12);
  for (double& e : excite) e *= scale;

  // The fundamental must fall by 60 dB over `ring` seconds; the damping filter already takes
  // |H(w)| of it each period, so the loop gain gives that back (never above 1 at DC).
  const double w = 2.0 * std::numbers::pi * hz / rate;
  const double damping = std::sqrt((1.0 - s) * (1.0 - s) + s * s + 2.0 * s * (1.0 - s) * std::cos(w));
  // A string at 440 Hz with ring 2 makes 880 round trips, so each must keep 10^(-3/880), about
  // 0.9922; dividing by the damping gives a gain of about 0.9926. The damping filter passes DC
  // unchanged, so the 0.9995 cap is what makes any offset die away instead of building up.
  const double gain = std::min(0.9995, std::pow(10.0, -3.0 / (std::max(ring, 0.05f) * hz)) / damping);

  Signal out(Samples(rate, ring + 0.05f));
  size_t at = 0;
  double readPrevious = 0.0, passPrevious = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double read = line[at];  // written `length` samples ago
    const double passed = allpass * read + readPrevious - allpass * passPrevious;
    // Needs the previous all-pass output, so it must run before passPrevious is overwritten below.
    const double damped = (1.0 - s) * passed + s * passPrevious;
    readPrevious = read;
    passPrevious = passed;
    const double y = (i < burst ? excite[i] : 0.0) + gain * damped;
    // The slot just read takes the new value, which comes round again `length` samples later;
    // writing before the read would lose the old one.
    line[at] = y;
    if (++at == length) at = 0;
    out[i] = static_cast<float>(y);
  }
  // A couple of milliseconds of fade-in take the edge off the pick, and the tail ends at zero.
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    out[i] *=
        velocity * std::min(1.0f, t / 0.002f) * (t < ring ? 1.0f : std::max(0.0f, 1.0f - (t - ring) / 0.05f));
  }
  return out;
}

// The modulation index starts at 1.85 times the velocity and sinks towards 0.25 times it, so a
// harder strike is brighter as well as louder, and each note mellows as it rings. The 0.4 s added
// to the gate matches the last value of the envelope.
Signal ElectricPiano(int rate, double hz, float gate, float velocity) {
  const Adsr amp{0.003f, 2.5f, 0.0f, 0.4f};
  const float length = gate + 0.4f;
  const float v = velocity;
  Signal body = FmTone(
      rate, length, [=](float) { return static_cast<float>(hz); }, 1.0f,
      [=](float t) { return v * (1.6f * std::exp(-t / 0.25f) + 0.25f); },
      [=](float t) { return 0.8f * v * amp.At(t, gate) * (0.35f + 0.65f * std::exp(-t / 1.2f)); });
  // A faint higher partial gives the tine its shimmer without a hard click.
  Signal tine = FmTone(
      rate, std::min(length, 0.4f), [=](float) { return static_cast<float>(hz * 4.0); }, 1.0f,
      [](float) { return 0.2f; }, [=](float t) { return 0.08f * v * Decay60(t, 0.4f); });
  MixInto(body, tine, 1.0f);
  return body;
}

Signal Bell(int rate, double hz, float ring, float velocity) {
  const float v = velocity;
  // A modulator four times the pitch keeps every partial harmonic (odd ones), so the bell is
  // clear and sweet, like a celesta, rather than clangorous.
  Signal main = FmTone(
      rate, ring, [=](float) { return static_cast<float>(hz); }, 4.0f,
      [=](float t) { return 1.3f * std::exp(-t / 0.18f) + 0.15f; },
      [=](float t) { return 0.6f * v * Decay60(t, ring) * std::min(1.0f, t / 0.002f); });
  // This plain sine is given a decay time 1.2 times longer than the FM part, so the pure pitch
  // outlasts the bright partials. The weights 0.6 and 0.4 add up to 1, which leaves the velocity
  // in charge of the peak.
  Signal fundamental = Tone(
      rate, ring, Waveform::kSine, [=](float) { return static_cast<float>(hz); },
      [=](float t) { return 0.4f * v * Decay60(t, ring * 1.2f) * std::min(1.0f, t / 0.002f); });
  MixInto(main, fundamental, 1.0f);
  return main;
}

Signal PadVoice(int rate, double hz, float gate, float attack, float release, float cutoffHz, float spread,
                engine::Random& random) {
  const Adsr amp{attack, 0.6f, 0.85f, release};
  Signal out(Samples(rate, amp.Length(gate)));
  // Each oscillator takes its own random draw, so two calls sharing a generator differ in phase
  // and can serve as the two sides of a stereo pad.
  Oscillator a(Waveform::kSaw, static_cast<float>(rate), random.Value());
  Oscillator b(Waveform::kSaw, static_cast<float>(rate), random.Value());
  Oscillator sub(Waveform::kTriangle, static_cast<float>(rate), random.Value());
  // The saws sit `spread` cents above and below the pitch. With 10 cents at 440 Hz they run at
  // about 442.5 and 437.5 Hz and beat about five times a second.
  a.SetFrequency(hz * std::pow(2.0, spread / 1200.0));
  b.SetFrequency(hz * std::pow(2.0, -spread / 1200.0));
  sub.SetFrequency(hz * 0.5);
  StateVariableFilter filter(static_cast<float>(rate));
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    const float level = amp.At(t, gate);
    // The cutoff follows the envelope from 0.6 to 1.2 times cutoffHz, so the pad opens as it
    // swells and darkens as it fades.
    if (i % 16 == 0) filter.Set(cutoffHz * (0.6f + 0.6f * level), 0.7f);
    filter.Process(0.5f * (a.Next() + b.Next()) + 0.3f * sub.Next());
    out[i] = 0.5f * filter.Low() * level;
  }
  return out;
}

Signal SoftBass(int rate, double hz, float gate, float velocity) {
  const Adsr amp{0.012f, 0.4f, 0.6f, 0.25f};
  Signal out(Samples(rate, amp.Length(gate)));
  double phase = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    // The partials are whole multiples of one phase, so wrapping it causes no step. Their weights
    // add up to 1.33, and the factor 0.7 keeps the sum below 1.
    const double s = std::sin(kTwoPi * phase) + 0.25 * std::sin(2.0 * kTwoPi * phase) +
                     0.08 * std::sin(3.0 * kTwoPi * phase);
    out[i] = static_cast<float>(0.7 * s) * velocity * amp.At(t, gate);
    phase += hz / rate;
    phase -= std::floor(phase);
  }
  return out;
}

Signal SynthBass(int rate, double hz, float gate, float velocity) {
  const Adsr amp{0.003f, 0.18f, 0.55f, 0.06f};
  Signal out(Samples(rate, amp.Length(gate)));
  Oscillator saw(Waveform::kSaw, static_cast<float>(rate));
  Oscillator square(Waveform::kSquare, static_cast<float>(rate), 0.25);
  Oscillator sub(Waveform::kSine, static_cast<float>(rate));
  saw.SetFrequency(hz);
  square.SetFrequency(hz * 1.003);
  sub.SetFrequency(hz);
  StateVariableFilter filter(static_cast<float>(rate));
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    // At full velocity the cutoff drops from 1520 Hz to about 700 Hz within 70 ms; this quick
    // sweep is updated every 8 samples instead of 16.
    if (i % 8 == 0) filter.Set(220.0f + 1300.0f * velocity * std::exp(-t / 0.07f), 1.1f);
    filter.Process(0.55f * saw.Next() + 0.3f * square.Next());
    // The sine bypasses the filter, so the fundamental holds its weight while the cutoff closes.
    out[i] = (filter.Low() + 0.45f * sub.Next()) * velocity * amp.At(t, gate);
  }
  Saturate(out, 1.4f);
  return out;
}

Signal Lead(int rate, double hz, float gate, float velocity) {
  const Adsr amp{0.015f, 0.25f, 0.7f, 0.18f};
  Signal out(Samples(rate, amp.Length(gate)));
  Oscillator saw(Waveform::kSaw, static_cast<float>(rate));
  Oscillator pulse(Waveform::kSquare, static_cast<float>(rate), 0.5);
  pulse.SetPulseWidth(0.35f);
  StateVariableFilter filter(static_cast<float>(rate));
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    // Vibrato grows in after a quarter second, as a player would add it to a held note.
    const double depth = 18.0 * std::clamp((t - 0.25f) / 0.3f, 0.0f, 1.0f);
    const double f = hz * std::pow(2.0, depth * std::sin(kTwoPi * 5.2 * t) / 1200.0);
    saw.SetFrequency(f * 1.002);
    pulse.SetFrequency(f);
    const float level = amp.At(t, gate);
    if (i % 16 == 0) filter.Set(900.0f + 1500.0f * level * velocity, 0.9f);
    filter.Process(0.5f * saw.Next() + 0.5f * pulse.Next());
    out[i] = filter.Low() * velocity * level;
  }
  return out;
}

// The pitch dives from 164 Hz towards 44 Hz, passing 88 Hz after 30 ms; that drop is the thump.
// The 1.5 ms ramp avoids a click at the start.
Signal Kick(int rate, float velocity) {
  Signal out = Tone(
      rate, 0.42f, Waveform::kSine, [](float t) { return 44.0f + 120.0f * std::exp(-t / 0.03f); },
      [=](float t) { return velocity * Decay60(t, 0.42f) * std::min(1.0f, t / 0.0015f); });
  Saturate(out, 1.8f);
  return out;
}

Signal Snare(int rate, float velocity, engine::Random& random) {
  Signal body = Tone(
      rate, 0.3f, Waveform::kSine, [](float t) { return 175.0f + 40.0f * std::exp(-t / 0.02f); },
      [=](float t) { return 0.55f * velocity * std::exp(-t / 0.055f) * Decay60(t, 0.3f); });
  Signal rattle = Noise(
      rate, 0.3f, random, Band::kBand, [](float t) { return 3200.0f - 1400.0f * std::min(1.0f, t / 0.1f); },
      0.7f,
      [=](float t) {
        return 0.75f * velocity * std::exp(-t / 0.085f) * Decay60(t, 0.3f) * std::min(1.0f, t / 0.001f);
      });
  MixInto(body, rattle, 1.0f);
  return body;
}

// The open hat's exponential alone would still be at about 4% when its 0.38 s run out, so Decay60
// over the whole length is multiplied in. At low rates the centre gives way to 0.42 of the rate:
// 6720 Hz at 16000 Hz.
Signal HiHat(int rate, bool open, float velocity, engine::Random& random) {
  const float length = open ? 0.38f : 0.09f;
  const float decay = open ? 0.12f : 0.022f;
  const float nyquistSafe = 0.42f * static_cast<float>(rate);
  return Noise(
      rate, length, random, Band::kBand, [=](float) { return std::min(8200.0f, nyquistSafe); }, 0.9f,
      [=](float t) {
        return 1.2f * velocity * std::exp(-t / decay) * Decay60(t, length) * std::min(1.0f, t / 0.0008f);
      });
}

Signal Tom(int rate, double hz, float velocity, engine::Random& random) {
  Signal out = Tone(
      rate, 0.5f, Waveform::kSine,
      [=](float t) { return static_cast<float>(hz * (1.0 + 0.45 * std::exp(-t / 0.06f))); },
      [=](float t) { return velocity * Decay60(t, 0.5f) * std::min(1.0f, t / 0.001f); });
  Signal skin = Noise(
      rate, 0.08f, random, Band::kLow, [](float) { return 1800.0f; }, 0.7f,
      [=](float t) { return 0.25f * velocity * Decay60(t, 0.08f); });
  MixInto(out, skin, 1.0f);
  Saturate(out, 1.3f);
  return out;
}

Signal Shaker(int rate, float velocity, engine::Random& random) {
  const float nyquistSafe = 0.42f * static_cast<float>(rate);
  return Noise(
      rate, 0.14f, random, Band::kBand, [=](float) { return std::min(5500.0f, nyquistSafe); }, 1.2f,
      [=](float t) {
        // Squaring the ramp softens the attack: halfway through its 12 ms the factor is only 0.25.
        const float rise = std::min(1.0f, t / 0.012f);
        return 2.5f * velocity * rise * rise * std::exp(-t / 0.04f) * Decay60(t, 0.14f);
      });
}

void MixInto(Signal& target, const Signal& source, float gain, int offset) {
  // A negative offset moves the whole source to the start; nothing is trimmed from its front.
  if (offset < 0) offset = 0;
  const size_t end = static_cast<size_t>(offset) + source.size();
  if (target.size() < end) target.resize(end, 0.0f);
  for (size_t i = 0; i < source.size(); ++i) target[static_cast<size_t>(offset) + i] += gain * source[i];
}

void Saturate(Signal& signal, float drive) {
  // Scales the curve so that an input of 1 stays 1 while quieter samples gain: with drive 1.8, 0.5
  // becomes about 0.76. Apply it after the envelope, as the voices here do, or the curve acts on a
  // different level.
  const float norm = 1.0f / std::tanh(drive);
  for (float& s : signal) s = std::tanh(drive * s) * norm;
}

}  // namespace synth
