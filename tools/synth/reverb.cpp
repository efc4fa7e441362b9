/*
 * Runs a send buffer through a reverb or an echo and adds the scaled wet signal to another buffer.
 * Reverb::Process handles one stereo frame: high-pass, pre-delay, parallel combs, all-passes in
 * series, then the width mix. Its delay lines and filter states persist between calls, so frames
 * must arrive in order. AddReverb and AddEcho step through the frames the two buffers have in
 * common by way of RunOver.
 */
#include "tools/synth/reverb.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/synth/audio_buffer.h"

namespace synth {
namespace {

// Freeverb's tunings, in samples at 44.1 kHz; the right side is offset by kSpread.
constexpr int kCombTuning[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpassTuning[4] = {556, 441, 341, 225};
constexpr int kSpread = 23;
constexpr float kInputGain = 0.015f;

// At 22050 Hz a tuning of 1116 becomes 558 samples. The minimum of 1 matters because Process reads
// a line without checking that it is empty.
size_t Scaled(int samples44k, int sampleRate) {
  return static_cast<size_t>(std::max(1L, std::lround(samples44k * (sampleRate / 44100.0))));
}

// Runs `step(frame)` over every frame; on a circular buffer, once around first to settle.
template <class Step>
void RunOver(int64_t frames, bool circular, Step step) {
  // The settling lap feeds the same input but writes nothing; the state it leaves behind holds the
  // ringing of the loop's end when the second lap starts.
  if (circular) {
    for (int64_t f = 0; f < frames; ++f) step(f, false);
  }
  for (int64_t f = 0; f < frames; ++f) step(f, true);
}

}  // namespace

Reverb::Reverb(int sampleRate, const ReverbSettings& s) {
  for (int side = 0; side < 2; ++side) {
    for (int t : kCombTuning) {
      Line line;
      line.data.assign(Scaled(t + side * kSpread, sampleRate), 0.0f);
      combs_[side].push_back(std::move(line));
    }
    for (int t : kAllpassTuning) {
      Line line;
      line.data.assign(Scaled(t + side * kSpread, sampleRate), 0.0f);
      allpasses_[side].push_back(std::move(line));
    }
    // Both sides must have the same length, because Process moves them with one shared index.
    preDelay_[side].assign(
        std::max<size_t>(1, static_cast<size_t>(std::clamp(s.preDelay, 0.0f, 0.2f) * sampleRate)), 0.0f);
  }
  // Feedback tops out at 0.98, so the combs always decay. A roomSize of 0.82 gives about 0.93.
  feedback_ = 0.7f + 0.28f * std::clamp(s.roomSize, 0.0f, 1.0f);
  damp_ = 0.4f * std::clamp(s.damping, 0.0f, 1.0f);
  const float width = std::clamp(s.width, 0.0f, 1.0f);
  // Width 1 gives weights 1 and 0, keeping the sides apart; width 0 gives 0.5 and 0.5, making both
  // outputs equal.
  wet1_ = 0.5f * (1.0f + width);
  wet2_ = 0.5f * (1.0f - width);
  lowCutCoefficient_ =
      static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * std::max(s.lowCut, 1.0f) / sampleRate));
}

void Reverb::Process(float inLeft, float inRight, float* outLeft, float* outRight) {
  const float in[2] = {inLeft, inRight};
  float out[2];
  for (int side = 0; side < 2; ++side) {
    // High-pass the send (input minus its low-passed self), then pre-delay it.
    lowCutState_[side] += lowCutCoefficient_ * (in[side] - lowCutState_[side]);
    std::vector<float>& pre = preDelay_[side];
    // Reading the slot before overwriting it makes the delay exactly the length of the line.
    const float delayed = pre[preDelayAt_];
    pre[preDelayAt_] = (in[side] - lowCutState_[side]) * kInputGain;
    float acc = 0.0f;
    // The combs share one input and their outputs are summed. Each feeds back a low-passed copy of
    // its output, so high frequencies die away sooner.
    for (Line& comb : combs_[side]) {
      const float y = comb.data[comb.at];
      comb.store = y * (1.0f - damp_) + comb.store * damp_;
      comb.data[comb.at] = delayed + comb.store * feedback_;
      if (++comb.at == comb.data.size()) comb.at = 0;
      acc += y;
    }
    for (Line& ap : allpasses_[side]) {
      const float buffered = ap.data[ap.at];
      ap.data[ap.at] = acc + buffered * 0.5f;
      acc = buffered - acc;
      if (++ap.at == ap.data.size()) ap.at = 0;
    }
    out[side] = acc;
  }
  // Advanced once per frame, after both sides have used the same slot.
  if (++preDelayAt_ == preDelay_[0].size()) preDelayAt_ = 0;
  *outLeft = out[0] * wet1_ + out[1] * wet2_;
  *outRight = out[1] * wet1_ + out[0] * wet2_;
}

void AddReverb(const AudioBuffer& send, AudioBuffer& out, const ReverbSettings& settings, float gain) {
  Reverb reverb(send.SampleRate(), settings);
  const bool stereoIn = send.Channels() == 2;
  const bool stereoOut = out.Channels() == 2;
  const std::vector<float>& inL = send.Channel(0);
  const std::vector<float>& inR = send.Channel(stereoIn ? 1 : 0);
  const int64_t frames = std::min(send.Frames(), out.Frames());
  RunOver(frames, send.IsCircular(), [&](int64_t f, bool write) {
    float l, r;
    reverb.Process(inL[static_cast<size_t>(f)], inR[static_cast<size_t>(f)], &l, &r);
    if (!write) return;
    if (stereoOut) {
      out.Channel(0)[static_cast<size_t>(f)] += gain * l;
      out.Channel(1)[static_cast<size_t>(f)] += gain * r;
    } else {
      out.Channel(0)[static_cast<size_t>(f)] += gain * 0.5f * (l + r);
    }
  });
}

void AddEcho(const AudioBuffer& send, AudioBuffer& out, const EchoSettings& s, float gain) {
  const int rate = send.SampleRate();
  const size_t length = std::max<size_t>(1, static_cast<size_t>(std::clamp(s.seconds, 0.001f, 2.0f) * rate));
  const float feedback = std::clamp(s.feedback, 0.0f, 0.9f);
  const float tone = static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * s.toneHz / rate));
  std::vector<float> line[2] = {std::vector<float>(length, 0.0f), std::vector<float>(length, 0.0f)};
  float toneState[2] = {0.0f, 0.0f};
  size_t at = 0;
  const bool stereoIn = send.Channels() == 2;
  const bool stereoOut = out.Channels() == 2;
  // The right line is not heard in a mono output, so alternating sides is dropped there.
  const bool pingPong = s.pingPong && stereoOut;
  const int64_t frames = std::min(send.Frames(), out.Frames());
  RunOver(frames, send.IsCircular(), [&](int64_t f, bool write) {
    const size_t i = static_cast<size_t>(f);
    const float inL = send.Channel(0)[i];
    const float inR = stereoIn ? send.Channel(1)[i] : inL;
    // The output is taken ahead of the tone filter, so the first repeat is undarkened. With
    // ping-pong and feedback 0.35, repeats come left at full level, right at 0.35, then left at
    // about 0.12, before filtering.
    const float yL = line[0][at], yR = line[1][at];
    toneState[0] += tone * (yL - toneState[0]);
    toneState[1] += tone * (yR - toneState[1]);
    if (pingPong) {
      // The left line is fed by the input (summed), the right by the left's repeats and back.
      line[0][at] = 0.5f * (inL + inR) + feedback * toneState[1];
      line[1][at] = feedback * toneState[0];
    } else {
      line[0][at] = inL + feedback * toneState[0];
      line[1][at] = inR + feedback * toneState[1];
    }
    if (++at == length) at = 0;
    if (!write) return;
    if (stereoOut) {
      out.Channel(0)[i] += gain * yL;
      out.Channel(1)[i] += gain * yR;
    } else {
      out.Channel(0)[i] += gain * yL;
    }
  });
}

}  // namespace synth
