#pragma once
// Envelopes: amplitude and parameter shapes over a note's life.
//
// Every shape reaches exactly zero at its end, so a note's tail never stops on a step and clicks.

#include <initializer_list>
#include <utility>
#include <vector>

namespace synth {

// Attack, decay, sustain and release, in seconds (each >= 0) and a sustain level in [0, 1]. The
// attack rises along a soft curve, decay and release fall along quadratic curves that end flat.
struct Adsr {
  float attack = 0.01f;
  float decay = 0.1f;
  float sustain = 0.7f;
  float release = 0.2f;

  // Level at `t` seconds after the note starts, for a key held `gate` seconds.
  float At(float t, float gate) const;
  // Total length of a note held `gate` seconds, release included.
  float Length(float gate) const { return gate + release; }
};

// A decay from 1 that falls by 60 dB over `seconds` (an exponential), then ends in a short ramp
// to exactly zero over the last 5 percent.
float Decay60(float t, float seconds);

// Straight-line interpolation through points (time in seconds, value), held flat beyond the ends.
class Breakpoints {
 public:
  Breakpoints(std::initializer_list<std::pair<float, float>> points);
  float At(float t) const;

 private:
  std::vector<std::pair<float, float>> points_;
};

}  // namespace synth
