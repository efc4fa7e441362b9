#pragma once
// Oscillator: a phase-accumulating tone generator. Saw and square use PolyBLEP corrections so their
// edges do not alias into harsh, inharmonic fizz at high notes.

#include <cstdint>

namespace synth {

enum class Waveform { kSine, kTriangle, kSaw, kSquare };

class Oscillator {
 public:
  // `sampleRate` in Hz; `phase` in cycles, [0, 1).
  Oscillator(Waveform waveform, float sampleRate, double phase = 0.0);

  // Frequency in Hz; keep it below half the sample rate.
  void SetFrequency(double hz) { increment_ = hz / sampleRate_; }
  // Share of a square cycle spent high, clamped to [0.05, 0.95].
  void SetPulseWidth(float width);
  // The next sample in [-1, 1]; advances the phase by one sample.
  float Next();

 private:
  Waveform waveform_;
  double sampleRate_;
  double phase_;
  double increment_ = 0.0;
  double pulseWidth_ = 0.5;
};

// The frequency in Hz of MIDI note `note` (69 = A4 = 440 Hz), `cents` detuned.
double NoteFrequency(double note, double cents = 0.0);
// The MIDI note of a name such as "C4", "F#3" or "Bb2" (C4 = 60). Returns -1 for a bad name.
int NoteNumber(const char* name);

}  // namespace synth
