#pragma once
// Space effects: a stereo reverb (Schroeder–Moorer in the Freeverb layout: eight damped combs and
// four all-passes per side) and a ping-pong echo with a darkening feedback path.
//
// Both add only their wet signal into a destination buffer, so any number of voices can share one
// send. On circular buffers they first run once around the loop to fill their tails, so the tail
// of the loop's end rings on at its start and the result is continuous at the loop point.

#include <cstddef>
#include <vector>

namespace synth {

class AudioBuffer;

struct ReverbSettings {
  float roomSize = 0.7f;    // [0, 1]: longer tails toward 1 (comb feedback 0.70 to 0.98)
  float damping = 0.5f;     // [0, 1]: darker tails toward 1
  float width = 1.0f;       // [0, 1]: 0 folds the two sides together
  float preDelay = 0.015f;  // seconds before the tail starts, [0, 0.2]
  float lowCut = 180.0f;    // Hz: the send is high-passed here so the tail stays clear of mud
};

class Reverb {
 public:
  Reverb(int sampleRate, const ReverbSettings& settings);
  void Process(float inLeft, float inRight, float* outLeft, float* outRight);

 private:
  struct Line {
    std::vector<float> data;
    size_t at = 0;
    float store = 0.0f;  // comb damping state
  };
  std::vector<Line> combs_[2];
  std::vector<Line> allpasses_[2];
  std::vector<float> preDelay_[2];
  size_t preDelayAt_ = 0;
  float feedback_, damp_, wet1_, wet2_;
  float lowCutCoefficient_;
  float lowCutState_[2] = {0.0f, 0.0f};
};

struct EchoSettings {
  float seconds = 0.3f;    // delay time, (0, 2]
  float feedback = 0.35f;  // [0, 0.9]
  float toneHz = 2500.0f;  // low-pass in the feedback path: each repeat comes back darker
  bool pingPong = true;    // repeats alternate sides (stereo buffers only)
};

// Adds `gain` × the reverb of `send` into `out` (same rate and length; mono or stereo each).
void AddReverb(const AudioBuffer& send, AudioBuffer& out, const ReverbSettings& settings, float gain);
// Adds `gain` × the echoes of `send` into `out`.
void AddEcho(const AudioBuffer& send, AudioBuffer& out, const EchoSettings& settings, float gain);

}  // namespace synth
