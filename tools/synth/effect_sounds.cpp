#include "tools/synth/effect_sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/synth/envelope.h"
#include "tools/synth/filters.h"
#include "tools/synth/oscillator.h"
#include "tools/synth/reverb.h"
#include "tools/synth/voices.h"

namespace synth {
namespace {

constexpr int kRate = kEffectRate;
constexpr float kPi = std::numbers::pi_v<float>;

float Hz(const char* note) { return static_cast<float>(NoteFrequency(NoteNumber(note))); }

// A clip being put together: a dry signal plus a reverb send, mixed at the end.
class Clip {
 public:
  explicit Clip(float seconds) : dry_(static_cast<size_t>(seconds * kRate), 0.0f), send_(dry_.size(), 0.0f) {}

  // Adds `voice` at `at` seconds with `gain`; `reverb` times as much goes to the room.
  void Add(const Signal& voice, float at, float gain, float reverb = 0.0f) {
    const int offset = static_cast<int>(at * kRate);
    for (size_t i = 0; i < voice.size(); ++i) {
      const size_t j = static_cast<size_t>(offset) + i;
      if (j >= dry_.size()) break;
      dry_[j] += gain * voice[i];
      send_[j] += gain * reverb * voice[i];
    }
  }

  // The mono clip: dry plus `wet` times the room's answer to the send, with the top octaves
  // eased down so that nothing bites.
  AudioBuffer Finish(const ReverbSettings& room, float wet) const {
    AudioBuffer out(1, kRate, static_cast<int64_t>(dry_.size()));
    out.AddMono(dry_, 0, 1.0f);
    AudioBuffer send(1, kRate, static_cast<int64_t>(send_.size()));
    send.AddMono(send_, 0, 1.0f);
    AddReverb(send, out, room, wet);
    ApplyFilter(out, Biquad::HighShelf(kRate, 6000.0f, -5.0f));
    return out;
  }

 private:
  Signal dry_, send_;
};

Curve Constant(float v) {
  return [v](float) { return v; };
}

// An exponential glide from `from` to `to` Hz over `seconds`, then held.
Curve Glide(float from, float to, float seconds) {
  return [=](float t) { return from * std::pow(to / from, std::min(t / seconds, 1.0f)); };
}

// A short pitched "ping" with metallic partials, as a coin rings.
Signal Coin(float hz, float ring) {
  Signal out = FmTone(
      kRate, ring, Constant(hz), 2.0f, [](float t) { return 1.2f * std::exp(-t / 0.05f) + 0.15f; },
      [=](float t) { return Decay60(t, ring) * std::min(1.0f, t / 0.001f); });
  Signal partial = Tone(kRate, ring * 0.6f, Waveform::kSine, Constant(hz * 2.76f), [=](float t) {
    return 0.25f * Decay60(t, ring * 0.6f) * std::min(1.0f, t / 0.001f);
  });
  MixInto(out, partial, 1.0f);
  return out;
}

}  // namespace

AudioBuffer FireballCast(engine::Random& random) {
  Clip clip(0.75f);
  // The breath of the flame: band-passed noise opening up and closing again.
  const Breakpoints cutoff{{0.0f, 450.0f}, {0.11f, 2300.0f}, {0.5f, 650.0f}};
  const Breakpoints level{{0.0f, 0.0f}, {0.035f, 1.0f}, {0.16f, 0.65f}, {0.55f, 0.0f}};
  clip.Add(Noise(
               kRate, 0.6f, random, Band::kBand, [&](float t) { return cutoff.At(t); }, 1.1f,
               [&](float t) {
                 const float l = level.At(t);
                 return l * l;
               }),
           0.0f, 1.0f, 0.4f);
  // The body: a low sine dropping away under the breath.
  clip.Add(Tone(kRate, 0.35f, Waveform::kSine, Glide(170.0f, 62.0f, 0.25f),
                [](float t) { return Decay60(t, 0.35f) * std::min(1.0f, t / 0.006f); }),
           0.0f, 0.55f);
  // A soft magical edge: a rising FM tone, well under the noise.
  clip.Add(FmTone(kRate, 0.3f, Glide(330.0f, 520.0f, 0.2f), 2.0f, Constant(1.2f),
                  [](float t) { return Decay60(t, 0.3f) * std::min(1.0f, t / 0.02f); }),
           0.01f, 0.16f, 0.5f);
  Signal sparks = Crackle(kRate, 0.4f, random, 45.0f, 2600.0f, 0.5f);
  for (size_t i = 0; i < sparks.size(); ++i) sparks[i] *= Decay60(static_cast<float>(i) / kRate, 0.4f);
  clip.Add(sparks, 0.02f, 0.5f, 0.3f);
  return clip.Finish({.roomSize = 0.45f, .damping = 0.6f, .preDelay = 0.01f}, 0.35f);
}

AudioBuffer FireballImpact(engine::Random& random) {
  Clip clip(1.1f);
  clip.Add(Tone(kRate, 0.5f, Waveform::kSine, Glide(120.0f, 42.0f, 0.3f),
                [](float t) { return Decay60(t, 0.5f) * std::min(1.0f, t / 0.002f); }),
           0.0f, 0.9f);
  // The blast: low-passed noise whose cutoff falls as it spends itself.
  clip.Add(Noise(kRate, 0.6f, random, Band::kLow, Glide(3800.0f, 260.0f, 0.35f), 0.8f,
                 [](float t) { return Decay60(t, 0.6f) * std::min(1.0f, t / 0.002f); }),
           0.0f, 0.9f, 0.5f);
  // The fire left behind: a darker rumble and a few crackles.
  clip.Add(Noise(kRate, 0.8f, random, Band::kBand, Constant(900.0f), 0.9f,
                 [](float t) { return std::min(1.0f, t / 0.08f) * Decay60(t, 0.8f); }),
           0.03f, 0.3f, 0.4f);
  Signal sparks = Crackle(kRate, 0.7f, random, 35.0f, 2200.0f, 0.5f);
  for (size_t i = 0; i < sparks.size(); ++i) sparks[i] *= Decay60(static_cast<float>(i) / kRate, 0.7f);
  clip.Add(sparks, 0.05f, 0.5f, 0.3f);
  return clip.Finish({.roomSize = 0.55f, .damping = 0.6f, .preDelay = 0.012f}, 0.4f);
}

AudioBuffer GotHit(engine::Random& random) {
  Clip clip(0.5f);
  clip.Add(Tone(kRate, 0.22f, Waveform::kSine, Glide(210.0f, 85.0f, 0.12f),
                [](float t) { return Decay60(t, 0.22f) * std::min(1.0f, t / 0.0015f); }),
           0.0f, 1.0f);
  clip.Add(Noise(kRate, 0.08f, random, Band::kBand, Constant(1300.0f), 0.8f,
                 [](float t) { return Decay60(t, 0.08f) * std::min(1.0f, t / 0.001f); }),
           0.0f, 0.6f, 0.3f);
  // A falling two-tone yelp tells the player it was them.
  Signal yelp = Tone(kRate, 0.2f, Waveform::kTriangle, Glide(560.0f, 330.0f, 0.16f),
                     [](float t) { return Decay60(t, 0.2f) * std::min(1.0f, t / 0.004f); });
  Biquad soften = Biquad::LowPass(kRate, 2000.0f);
  soften.Process(yelp);
  clip.Add(yelp, 0.015f, 0.4f, 0.4f);
  return clip.Finish({.roomSize = 0.35f, .damping = 0.6f, .preDelay = 0.008f}, 0.3f);
}

AudioBuffer BurnLoop(engine::Random& random) {
  // Three seconds; every modulation runs a whole number of cycles over it, so it repeats
  // seamlessly, and the cycles are unrelated enough that the repeat is hard to hear.
  constexpr float kSeconds = 3.0f;
  const int64_t frames = static_cast<int64_t>(kSeconds * kRate);
  auto noiseLayer = [&](const Biquad& shape, const Biquad& second) {
    AudioBuffer layer(1, kRate, frames, true);
    for (float& s : layer.Channel(0)) s = random.Range(-1.0f, 1.0f);
    ApplyFilter(layer, shape);
    ApplyFilter(layer, second);
    return layer;
  };
  AudioBuffer out(1, kRate, frames, true);
  // The roar: dark noise that swells and sinks a little, like a fire breathing.
  AudioBuffer roar = noiseLayer(Biquad::LowPass(kRate, 420.0f, 0.8f), Biquad::HighPass(kRate, 60.0f));
  // The licks: a brighter band that flutters at several unrelated rates.
  AudioBuffer licks = noiseLayer(Biquad::BandPass(kRate, 1100.0f, 0.9f), Biquad::LowPass(kRate, 2500.0f));
  std::vector<float>& o = out.Channel(0);
  for (int64_t i = 0; i < frames; ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(frames);  // loop phase, [0, 1)
    const float breathe = 1.0f + 0.2f * std::sin(2 * kPi * x) + 0.12f * std::sin(2 * kPi * 3 * x + 1.3f);
    const float flutter = 0.6f + 0.25f * std::sin(2 * kPi * 11 * x) +
                          0.2f * std::sin(2 * kPi * 17 * x + 0.7f) +
                          0.15f * std::sin(2 * kPi * 29 * x + 2.1f);
    o[static_cast<size_t>(i)] = 2.2f * roar.Channel(0)[static_cast<size_t>(i)] * breathe +
                                0.9f * licks.Channel(0)[static_cast<size_t>(i)] * flutter * flutter;
  }
  // Crackles at random moments; the circular buffer wraps any that straddle the loop point.
  for (int i = 0; i < 60; ++i) {
    const int64_t at = static_cast<int64_t>(random.Range(0.0f, 1.0f) * static_cast<float>(frames - 1));
    out.AddMono(Pop(kRate, 2400.0f, random), at, random.Range(0.25f, 1.0f) * 0.7f);
  }
  ApplyFilter(out, Biquad::HighShelf(kRate, 4500.0f, -6.0f));
  // Soft saturation rounds off the loudest crackles; it has no memory, so the loop stays seamless.
  const float peak = out.Peak();
  for (float& v : out.Channel(0)) v = std::tanh(1.5f * v / peak);
  return out;
}

AudioBuffer LevelUp(engine::Random& random) {
  Clip clip(1.5f);
  const char* notes[] = {"C5", "E5", "G5", "C6"};
  for (int i = 0; i < 4; ++i) {
    const float at = 0.07f * static_cast<float>(i);
    clip.Add(Bell(kRate, Hz(notes[i]), 0.9f, 0.8f + 0.05f * i), at, 0.5f, 0.5f);
    clip.Add(ElectricPiano(kRate, Hz(notes[i]) * 0.5f, 0.3f, 0.7f), at, 0.35f, 0.4f);
  }
  // The arrival: a chord of the top three, held a moment.
  for (const char* n : {"E5", "G5", "C6"}) {
    clip.Add(ElectricPiano(kRate, Hz(n), 0.45f, 0.6f), 0.28f, 0.3f, 0.6f);
  }
  clip.Add(Noise(kRate, 0.45f, random, Band::kBand, Glide(500.0f, 3500.0f, 0.4f), 1.5f,
                 [](float t) { return std::sin(kPi * std::min(t / 0.45f, 1.0f)); }),
           0.0f, 0.18f, 0.5f);
  const int pentatonic[] = {0, 2, 4, 7, 9, 12};
  for (int i = 0; i < 5; ++i) {
    const float hz =
        Hz("C6") * std::pow(2.0f, static_cast<float>(pentatonic[random.IntInclusive(0, 5)]) / 12.0f);
    clip.Add(Bell(kRate, hz, 0.35f, 0.5f), 0.3f + 0.06f * i + random.Range(0.0f, 0.03f), 0.1f, 0.8f);
  }
  return clip.Finish({.roomSize = 0.7f, .damping = 0.5f, .preDelay = 0.02f}, 0.45f);
}

AudioBuffer Death(engine::Random& random) {
  Clip clip(1.8f);
  // A falling, wavering tone: the fire going out of the character.
  const Curve fall = [](float t) {
    return 360.0f * std::pow(70.0f / 360.0f, std::min(t / 0.9f, 1.0f)) *
           (1.0f + 0.03f * std::sin(2 * kPi * 7.0f * t));
  };
  Signal tone = FmTone(
      kRate, 1.1f, fall, 0.5f, [](float t) { return 1.4f - t; },
      [](float t) { return std::min(1.0f, t / 0.01f) * Decay60(t, 1.1f); });
  Biquad soften = Biquad::LowPass(kRate, 1800.0f);
  soften.Process(tone);
  clip.Add(tone, 0.0f, 0.55f, 0.4f);
  // A minor triad falling under it.
  const char* notes[] = {"E4", "C4", "A3"};
  for (int i = 0; i < 3; ++i) {
    clip.Add(ElectricPiano(kRate, Hz(notes[i]), 0.3f, 0.6f), 0.12f + 0.16f * i, 0.35f, 0.5f);
  }
  // The puff of smoke and a last thud.
  clip.Add(Noise(kRate, 0.9f, random, Band::kLow, Glide(2200.0f, 180.0f, 0.8f), 0.7f,
                 [](float t) { return std::min(1.0f, t / 0.03f) * Decay60(t, 0.9f); }),
           0.45f, 0.55f, 0.5f);
  clip.Add(Tone(kRate, 0.5f, Waveform::kSine, Glide(110.0f, 40.0f, 0.3f),
                [](float t) { return Decay60(t, 0.5f) * std::min(1.0f, t / 0.003f); }),
           0.45f, 0.7f);
  return clip.Finish({.roomSize = 0.75f, .damping = 0.6f, .preDelay = 0.02f}, 0.45f);
}

AudioBuffer PowerupPick(engine::Random& random) {
  Clip clip(1.3f);
  // A bright "bling" that answers the touch at once: a bell chord struck together.
  for (const char* n : {"A4", "E5", "A5"}) clip.Add(Bell(kRate, Hz(n), 0.9f, 0.9f), 0.0f, 0.45f, 0.5f);
  clip.Add(ElectricPiano(kRate, Hz("A3"), 0.3f, 0.8f), 0.0f, 0.4f, 0.3f);
  // Under it, a rising sweep with a quick shimmer in its pitch: the power flowing in.
  const Curve rise = [](float t) {
    return 260.0f * std::pow(4.0f, std::min(t / 0.5f, 1.0f)) *
           (1.0f + 0.015f * std::sin(2 * kPi * 11.0f * t));
  };
  clip.Add(FmTone(
               kRate, 0.7f, rise, 2.0f, [](float t) { return 1.1f - 0.8f * std::min(t / 0.6f, 1.0f); },
               [](float t) { return std::min(1.0f, t / 0.08f) * Decay60(t, 0.7f); }),
           0.02f, 0.22f, 0.5f);
  clip.Add(Noise(kRate, 0.55f, random, Band::kBand, Glide(300.0f, 2800.0f, 0.5f), 1.3f,
                 [](float t) { return std::sin(kPi * std::min(t / 0.55f, 1.0f)); }),
           0.0f, 0.15f, 0.5f);
  // Sparkles climbing a major pentatonic.
  const int steps[] = {0, 2, 4, 7, 9, 12, 14, 16};
  for (int i = 0; i < 6; ++i) {
    const float hz =
        Hz("A5") *
        std::pow(2.0f, static_cast<float>(steps[std::min(7, i + random.IntInclusive(0, 2))]) / 12.0f);
    clip.Add(Bell(kRate, hz, 0.4f, 0.5f), 0.15f + 0.07f * i + random.Range(0.0f, 0.02f), 0.12f, 0.8f);
  }
  return clip.Finish({.roomSize = 0.7f, .damping = 0.5f, .preDelay = 0.02f}, 0.4f);
}

AudioBuffer ButtonClick(engine::Random& random) {
  Clip clip(0.14f);
  // A hollow wooden "tock": a body that rings for a few tens of milliseconds, a rounder
  // resonance under it, and a faint tick on top.
  // The body is driven into a soft saturation: it holds its level for longer, as a struck
  // block of wood does, instead of a thin spike.
  Signal body = Tone(kRate, 0.1f, Waveform::kSine, Glide(1050.0f, 860.0f, 0.04f), [](float t) {
    return std::exp(-t / 0.03f) * Decay60(t, 0.1f) * std::min(1.0f, t / 0.0007f);
  });
  Signal low = Tone(kRate, 0.09f, Waveform::kSine, Glide(520.0f, 470.0f, 0.03f), [](float t) {
    return std::exp(-t / 0.028f) * Decay60(t, 0.09f) * std::min(1.0f, t / 0.001f);
  });
  MixInto(body, low, 0.6f);
  Saturate(body, 2.5f);
  clip.Add(body, 0.0f, 1.0f, 0.3f);
  clip.Add(
      Tone(kRate, 0.03f, Waveform::kSine, Constant(2350.0f),
           [](float t) { return std::exp(-t / 0.005f) * Decay60(t, 0.03f) * std::min(1.0f, t / 0.0005f); }),
      0.0f, 0.25f);
  clip.Add(Noise(kRate, 0.01f, random, Band::kBand, Constant(3000.0f), 1.0f,
                 [](float t) { return Decay60(t, 0.01f); }),
           0.0f, 0.15f);
  return clip.Finish({.roomSize = 0.2f, .damping = 0.7f, .preDelay = 0.004f}, 0.2f);
}

AudioBuffer BuySuccess(engine::Random& random) {
  Clip clip(1.1f);
  clip.Add(Coin(Hz("B5"), 0.5f), 0.0f, 0.45f, 0.5f);
  clip.Add(Coin(Hz("E6"), 0.7f), 0.09f, 0.5f, 0.5f);
  for (const char* n : {"E4", "G#4", "B4", "E5"}) {
    clip.Add(ElectricPiano(kRate, Hz(n), 0.35f, 0.6f), 0.09f, 0.22f, 0.5f);
  }
  const char* glints[] = {"G#6", "B6", "E7"};
  for (int i = 0; i < 3; ++i) {
    clip.Add(Coin(Hz(glints[random.IntInclusive(0, 2)]), 0.2f), 0.18f + 0.05f * i, 0.08f, 0.7f);
  }
  return clip.Finish({.roomSize = 0.55f, .damping = 0.5f, .preDelay = 0.015f}, 0.35f);
}

AudioBuffer BuyFail(engine::Random& random) {
  (void)random;
  Clip clip(0.6f);
  // Two muted, falling tones: "nuh-uh".
  auto thud = [](float from, float to) {
    Signal s = Tone(kRate, 0.16f, Waveform::kSquare, Glide(from, to, 0.14f), [](float t) {
      return std::min(1.0f, t / 0.004f) * Decay60(t, 0.16f) * (1.0f - 0.5f * t / 0.16f);
    });
    Biquad soften = Biquad::LowPass(kRate, 800.0f, 0.8f);
    soften.Process(s);
    Signal body = Tone(kRate, 0.16f, Waveform::kSine, Glide(from, to, 0.14f),
                       [](float t) { return std::min(1.0f, t / 0.004f) * Decay60(t, 0.16f); });
    MixInto(s, body, 0.5f);
    return s;
  };
  clip.Add(thud(247.0f, 233.0f), 0.0f, 0.8f, 0.2f);
  clip.Add(thud(185.0f, 165.0f), 0.15f, 0.9f, 0.2f);
  return clip.Finish({.roomSize = 0.3f, .damping = 0.7f, .preDelay = 0.008f}, 0.25f);
}

AudioBuffer RewardedBonus(engine::Random& random) {
  Clip clip(1.9f);
  const char* notes[] = {"C5", "E5", "G5", "C6", "E6"};
  for (int i = 0; i < 5; ++i) {
    const float at = 0.055f * static_cast<float>(i);
    clip.Add(ElectricPiano(kRate, Hz(notes[i]), 0.25f, 0.7f), at, 0.35f, 0.5f);
    clip.Add(Bell(kRate, Hz(notes[i]), 0.8f, 0.6f), at, 0.28f, 0.6f);
  }
  for (const char* n : {"C4", "G4", "C5", "E5"}) {
    clip.Add(ElectricPiano(kRate, Hz(n), 0.7f, 0.55f), 0.3f, 0.25f, 0.6f);
  }
  // A shower of coins on the notes of the chord, thinning out.
  const int chordSteps[] = {0, 4, 7, 12, 16};
  for (int i = 0; i < 12; ++i) {
    const float at = 0.25f + 0.9f * std::pow(static_cast<float>(i) / 12.0f, 1.4f) + random.Range(0.0f, 0.03f);
    const float hz =
        Hz("C6") * std::pow(2.0f, static_cast<float>(chordSteps[random.IntInclusive(0, 4)]) / 12.0f);
    clip.Add(Coin(hz, 0.3f), at, 0.12f * (1.0f - 0.05f * i), 0.7f);
  }
  return clip.Finish({.roomSize = 0.7f, .damping = 0.5f, .preDelay = 0.02f}, 0.4f);
}

AudioBuffer AccountLevelUp(engine::Random& random) {
  Clip clip(2.2f);
  // A low drum under a brassy chord that swells in.
  clip.Add(Tom(kRate, 90.0, 0.9f, random), 0.0f, 0.6f, 0.4f);
  for (const char* n : {"G3", "D4", "G4", "B4", "D5"}) {
    Signal brass = PadVoice(kRate, Hz(n), 0.7f, 0.06f, 0.5f, 2200.0f, 6.0f, random);
    clip.Add(brass, 0.0f, 0.3f, 0.5f);
  }
  const char* bells[] = {"G5", "B5", "D6", "G6"};
  for (int i = 0; i < 4; ++i) {
    clip.Add(Bell(kRate, Hz(bells[i]), 1.0f, 0.7f), 0.12f + 0.08f * i, 0.3f, 0.6f);
  }
  clip.Add(Noise(kRate, 0.5f, random, Band::kBand, Glide(400.0f, 3000.0f, 0.45f), 1.4f,
                 [](float t) { return std::sin(kPi * std::min(t / 0.5f, 1.0f)); }),
           0.0f, 0.12f, 0.6f);
  return clip.Finish({.roomSize = 0.8f, .damping = 0.5f, .preDelay = 0.025f}, 0.45f);
}

}  // namespace synth
