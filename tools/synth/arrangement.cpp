/*
 * Places voices on circular stereo buses one loop long and later sums them into one buffer. Play
 * and PlayDucked differ only in the dry bus they pass to Place, while both share the reverb and
 * echo sends. Duck touches no audio: it shapes a gain curve that Mix applies, so kicks and voices
 * may be entered in any order before Mix.
 */
#include "tools/synth/arrangement.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace synth {

Arrangement::Arrangement(int sampleRate, int bpm, int beatsPerBar, int bars)
    : sampleRate_(sampleRate), beatsPerBar_(beatsPerBar), bars_(bars) {
  // Testing bpm first keeps the modulo from dividing by zero. At 44100 Hz, 120 bpm gives 2646000 /
  // 120 = 22050 frames and passes; 110 bpm leaves a remainder and throws.
  if (bpm <= 0 || beatsPerBar <= 0 || bars <= 0 || (static_cast<int64_t>(sampleRate) * 60) % bpm != 0) {
    throw std::invalid_argument("a beat at " + std::to_string(bpm) +
                                " bpm is not a whole number of frames at " + std::to_string(sampleRate) +
                                " Hz");
  }
  framesPerBeat_ = static_cast<int64_t>(sampleRate) * 60 / bpm;
  // LoopFrames multiplies by framesPerBeat_, so that field must be set before this.
  const int64_t frames = LoopFrames();
  dry_ = AudioBuffer(2, sampleRate, frames, true);
  ducked_ = AudioBuffer(2, sampleRate, frames, true);
  reverbSend_ = AudioBuffer(2, sampleRate, frames, true);
  echoSend_ = AudioBuffer(2, sampleRate, frames, true);
  duckGain_.assign(static_cast<size_t>(frames), 1.0f);
}

int64_t Arrangement::FrameAt(double beat) const {
  return static_cast<int64_t>(std::llround(beat * static_cast<double>(framesPerBeat_)));
}

void Arrangement::Place(AudioBuffer& dry, const Signal& voice, double beat, float gain, float pan,
                        float reverb, float echo) {
  const int64_t at = FrameAt(beat);
  dry.AddMono(voice, at, gain, pan);
  // Sends scale with the voice's gain, so a quieter voice keeps its wet-to-dry balance.
  if (reverb > 0.0f) reverbSend_.AddMono(voice, at, gain * reverb, pan);
  if (echo > 0.0f) echoSend_.AddMono(voice, at, gain * echo, pan);
}

void Arrangement::Play(const Signal& voice, double beat, float gain, float pan, float reverb, float echo) {
  Place(dry_, voice, beat, gain, pan, reverb, echo);
}

void Arrangement::PlayDucked(const Signal& voice, double beat, float gain, float pan, float reverb,
                             float echo) {
  Place(ducked_, voice, beat, gain, pan, reverb, echo);
}

void Arrangement::Duck(double beat, float depth, float seconds) {
  const int64_t frames = LoopFrames();
  const int64_t start = FrameAt(beat);
  const int64_t length = static_cast<int64_t>(seconds * sampleRate_);
  for (int64_t k = 0; k < length; ++k) {
    // A quick dip and a smooth recovery; overlapping dips keep the deeper one.
    const float x = static_cast<float>(k) / static_cast<float>(length);
    const float attack = std::min(1.0f, static_cast<float>(k) / (0.004f * sampleRate_));
    const float dip = depth * attack * (1.0f - x) * (1.0f - x);
    // The second modulo handles a negative beat: with 100 frames, -3 becomes 97.
    const size_t f = static_cast<size_t>(((start + k) % frames + frames) % frames);
    // With depth 0.5, halfway through and past the attack, the dip is 0.5 × 0.25 = 0.125, giving a
    // gain of 0.875.
    duckGain_[f] = std::min(duckGain_[f], 1.0f - dip);
  }
}

AudioBuffer Arrangement::Mix(const ReverbSettings& reverb, float reverbGain, const EchoSettings& echo,
                             float echoGain) const {
  AudioBuffer out = dry_;
  for (int c = 0; c < 2; ++c) {
    const std::vector<float>& d = ducked_.Channel(c);
    std::vector<float>& o = out.Channel(c);
    // Only the ducked bus is multiplied by the curve; what its voices put into the sends is not.
    for (size_t i = 0; i < o.size(); ++i) o[i] += d[i] * duckGain_[i];
  }
  // Echoes also feed the reverb a little, so the repeats sit in the same room.
  AudioBuffer echoes(2, sampleRate_, LoopFrames(), true);
  // Rendered apart from the output because the echoes are used twice, and their share in the
  // reverb does not depend on echoGain.
  AddEcho(echoSend_, echoes, echo, 1.0f);
  AudioBuffer send = reverbSend_;
  send.AddBuffer(echoes, 0, 0.3f);
  out.AddBuffer(echoes, 0, echoGain);
  AddReverb(send, out, reverb, reverbGain);
  return out;
}

std::vector<int> Notes(std::initializer_list<const char*> names) {
  std::vector<int> notes;
  for (const char* name : names) {
    const int n = NoteNumber(name);
    if (n < 0) throw std::invalid_argument(std::string("bad note name ") + (name ? name : "(null)"));
    notes.push_back(n);
  }
  return notes;
}

}  // namespace synth
