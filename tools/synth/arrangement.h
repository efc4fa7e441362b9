#pragma once
// Arrangement: the timeline of a looping piece of music and the buses its voices play into.
//
// A beat is a whole number of frames, so every bar starts on an exact sample and the loop is
// exactly `bars` bars long. The buses are circular over that length: a chord ringing past the
// last bar sounds on at the first, and the echo and reverb run around the loop before they are
// kept, so the file repeats without a seam.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tools/synth/audio_buffer.h"
#include "tools/synth/reverb.h"
#include "tools/synth/voices.h"

namespace synth {

class Arrangement {
 public:
  // `framesPerBeat` = sampleRate × 60 / bpm must come out whole (checked: throws otherwise).
  Arrangement(int sampleRate, int bpm, int beatsPerBar, int bars);

  int SampleRate() const { return sampleRate_; }
  int64_t FramesPerBeat() const { return framesPerBeat_; }
  int64_t LoopFrames() const { return framesPerBeat_ * beatsPerBar_ * bars_; }
  int BeatsPerBar() const { return beatsPerBar_; }
  int Bars() const { return bars_; }
  // Seconds of `beats` beats.
  float Seconds(double beats) const { return static_cast<float>(beats * framesPerBeat_ / sampleRate_); }
  // The frame where `beat` (counted from 0 at the loop start) falls, rounded to the nearest.
  int64_t FrameAt(double beat) const;

  // Places a voice at `beat`: `gain` into the dry mix at `pan` in [-1, 1], and `reverb` and
  // `echo` times as much into the two sends.
  void Play(const Signal& voice, double beat, float gain, float pan, float reverb = 0.0f, float echo = 0.0f);
  // The same, for the side-chained bus that ducks under the kick drum (see Duck).
  void PlayDucked(const Signal& voice, double beat, float gain, float pan, float reverb = 0.0f,
                  float echo = 0.0f);
  // Marks a kick at `beat`: the ducked bus dips by `depth` (0 to 1) and recovers over `seconds`.
  void Duck(double beat, float depth, float seconds);

  // Mixes everything to a stereo circular buffer: dry + ducked + reverb + echo.
  AudioBuffer Mix(const ReverbSettings& reverb, float reverbGain, const EchoSettings& echo,
                  float echoGain) const;

 private:
  void Place(AudioBuffer& dry, const Signal& voice, double beat, float gain, float pan, float reverb,
             float echo);

  int sampleRate_;
  int64_t framesPerBeat_;
  int beatsPerBar_;
  int bars_;
  AudioBuffer dry_, ducked_, reverbSend_, echoSend_;
  std::vector<float> duckGain_;  // per frame, 1 = untouched
};

// MIDI note numbers of note names, e.g. Notes({"D3", "F#3", "A3"}); a bad name throws.
std::vector<int> Notes(std::initializer_list<const char*> names);

}  // namespace synth
