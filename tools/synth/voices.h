#pragma once
// Voices: single notes and hits, each rendered as a mono signal of its whole length (tail
// included), ready to be placed into a buffer. Everything random draws from the caller's Random,
// so a fixed seed gives the same sound on every run.
//
// Common parameters: `rate` is the sample rate in Hz, `hz` a pitch in Hz (20 to rate / 4),
// `gate` how long the key is held in seconds, `velocity` in [0, 1].

#include <functional>
#include <vector>

#include "engine/core/random.h"
#include "tools/synth/oscillator.h"

namespace synth {

using Signal = std::vector<float>;
using Curve = std::function<float(float seconds)>;

// Building blocks for effects ------------------------------------------------------------------

// A tone whose pitch `hz(t)` and level `level(t)` follow curves, for `seconds`.
Signal Tone(int rate, float seconds, Waveform waveform, const Curve& hz, const Curve& level);
// Frequency-modulated tone: carrier at hz(t), modulator at ratio × hz(t) with index(t).
Signal FmTone(int rate, float seconds, const Curve& hz, float ratio, const Curve& index, const Curve& level);

enum class Band { kLow, kBand, kHigh };
// White noise through a state-variable filter whose cutoff follows `cutoffHz(t)`.
Signal Noise(int rate, float seconds, engine::Random& random, Band band, const Curve& cutoffHz, float q,
             const Curve& level);
// One crackle of a fire: a few milliseconds of band-passed noise around `centreHz`.
Signal Pop(int rate, float centreHz, engine::Random& random);
// Sparse crackles at random times, `perSecond` on average, each within [0.3, 1] × `level`.
Signal Crackle(int rate, float seconds, engine::Random& random, float perSecond, float centreHz, float level);

// Instruments for music --------------------------------------------------------------------------

// Plucked string (Karplus–Strong): `ring` seconds to fall by 60 dB, `brightness` in [0, 1].
Signal Pluck(int rate, double hz, float ring, float brightness, float velocity, engine::Random& random);
// A soft electric piano (two-operator FM), ringing up to `gate` + 0.4 s.
Signal ElectricPiano(int rate, double hz, float gate, float velocity);
// A soft struck bell (celesta-like, harmonic partials), ringing `ring` seconds.
Signal Bell(int rate, double hz, float ring, float velocity);
// One side of a warm pad: two detuned saws through a soft low-pass; `spread` in cents.
Signal PadVoice(int rate, double hz, float gate, float attack, float release, float cutoffHz, float spread,
                engine::Random& random);
// Round sine bass with a little second harmonic.
Signal SoftBass(int rate, double hz, float gate, float velocity);
// Filtered saw bass with a snappy filter envelope, for driving lines.
Signal SynthBass(int rate, double hz, float gate, float velocity);
// A mellow lead: saw and pulse through a low-pass, with delayed vibrato.
Signal Lead(int rate, double hz, float gate, float velocity);

// Drums ------------------------------------------------------------------------------------------

Signal Kick(int rate, float velocity);
Signal Snare(int rate, float velocity, engine::Random& random);
Signal HiHat(int rate, bool open, float velocity, engine::Random& random);
Signal Tom(int rate, double hz, float velocity, engine::Random& random);
Signal Shaker(int rate, float velocity, engine::Random& random);

// Helpers ----------------------------------------------------------------------------------------

// Adds `source` × gain into `target` starting at `offset` samples, growing `target` as needed.
void MixInto(Signal& target, const Signal& source, float gain, int offset = 0);
// Soft saturation: tanh(drive × x) / tanh(drive), drive > 0.
void Saturate(Signal& signal, float drive);

}  // namespace synth
