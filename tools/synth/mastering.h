#pragma once
// Mastering: the last steps every sound goes through before it is written, so that all clips sit
// at matching levels in the game and none clicks, clips or carries an offset.
//
// Levels are linear amplitudes (1 = full scale) unless a name says dB.

#include <cmath>
#include <cstdint>

namespace synth {

class AudioBuffer;

// Loudness as the ear judges a short sound: the RMS of its loudest `window` seconds (the whole
// sound if shorter), over all channels. 50 ms is also what `sox -n stats` reports as "RMS Pk".
double LoudestWindowRms(const AudioBuffer& buffer, float window = 0.05f);

// Second-order high-pass at `hz` on every channel: removes any offset and sub-sonic rumble.
// Periodic on a circular buffer.
void RemoveDc(AudioBuffer& buffer, float hz = 20.0f);

// Brings every peak down to at most `ceiling` with a smooth gain curve (`attack` seconds of
// look-ahead and as much release), so transients are tamed without distortion. One-shots only.
void Limit(AudioBuffer& buffer, float ceiling, float attack = 0.004f);

// Drops the tail once it stays below `thresholdDb` under the peak, keeping `keep` seconds more.
void TrimTail(AudioBuffer& buffer, float thresholdDb, float keep);

// Fades from silence over `in` seconds and back to silence over the last `out` seconds
// (raised-cosine shapes).
void FadeEdges(AudioBuffer& buffer, float in, float out);

struct EffectLevels {
  float loudness = 0.316f;  // target LoudestWindowRms (-10 dBFS)
  float ceiling = 0.891f;   // final peak (-1 dBFS)
};

// The whole chain for a one-shot: offset removal, tail trim, gain to the target loudness, peak
// limiting to the ceiling, then a final gain so the peak sits at the ceiling, and edge fades.
void MasterOneShot(AudioBuffer& buffer, const EffectLevels& levels = {});

// The chain for a loop (circular buffer): offset removal and one gain that sets the loudness
// without letting the peak pass `ceiling`. No fades: the loop has no edges.
void MasterLoop(AudioBuffer& buffer, float loudness, float ceiling);

inline float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }

}  // namespace synth
