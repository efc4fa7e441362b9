// The synthesiser's building blocks: pitch, filter curves, loop seams, limiting and fades. Each
// case would catch a fault that is easy to make and hard to hear until it ships.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "engine/core/random.h"
#include "tools/synth/arrangement.h"
#include "tools/synth/audio_buffer.h"
#include "tools/synth/filters.h"
#include "tools/synth/mastering.h"
#include "tools/synth/oscillator.h"
#include "tools/synth/reverb.h"
#include "tools/synth/voices.h"

namespace {

using synth::AudioBuffer;
using synth::Signal;

// Fundamental frequency by autocorrelation, refined by parabolic interpolation; searches 40 Hz to
// 2 kHz over a steady stretch of the signal.
double MeasurePitch(const Signal& s, int rate, size_t from, size_t length) {
  const size_t minLag = static_cast<size_t>(rate / 2000.0), maxLag = static_cast<size_t>(rate / 40.0);
  std::vector<double> r(maxLag + 2, 0.0);
  for (size_t lag = minLag; lag <= maxLag + 1; ++lag) {
    double sum = 0.0, ea = 0.0, eb = 0.0;
    for (size_t i = from; i < from + length; ++i) {
      sum += static_cast<double>(s[i]) * s[i + lag];
      ea += static_cast<double>(s[i]) * s[i];
      eb += static_cast<double>(s[i + lag]) * s[i + lag];
    }
    r[lag] = sum / std::sqrt(ea * eb + 1e-20);
  }
  // The first lag whose correlation is close to the best: avoids picking a multiple of the period.
  const double best = *std::max_element(r.begin() + static_cast<long>(minLag), r.end() - 1);
  size_t lag = minLag + 1;
  while (lag < maxLag && !(r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1])) ++lag;
  const double a = r[lag - 1], b = r[lag], c = r[lag + 1];
  const double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
  return rate / (static_cast<double>(lag) + offset);
}

double Cents(double measured, double expected) { return 1200.0 * std::log2(measured / expected); }

TEST(Pitch, NoteNamesMapToMidiNumbers) {
  const std::pair<const char*, int> cases[] = {{"A4", 69}, {"C4", 60},  {"F#3", 54}, {"Bb2", 46},
                                               {"C-1", 0}, {"G9", 127}, {"B#3", 60}, {"Cb4", 59}};
  for (const auto& [name, note] : cases) EXPECT_EQ(synth::NoteNumber(name), note) << name;
  for (const char* bad : {"", "H2", "C", "C10", "c4", "A#", "G#9", "D4x"}) {
    EXPECT_EQ(synth::NoteNumber(bad), -1) << bad;
  }
  EXPECT_THROW(synth::Notes({"C4", "Q1"}), std::invalid_argument);
  EXPECT_NEAR(synth::NoteFrequency(69), 440.0, 1e-9);
  EXPECT_NEAR(synth::NoteFrequency(57, 1200.0), 440.0, 1e-9);  // an octave of cents
}

// Plucked strings are tuned by a fractional delay; a half-sample slip is tens of cents out at
// high notes, so check across the range and at both rates the game uses.
TEST(Pitch, InstrumentsPlayInTune) {
  struct Case {
    const char* what;
    int rate;
    const char* note;
  };
  const Case cases[] = {{"pluck", 22050, "A2"}, {"pluck", 22050, "E4"}, {"pluck", 22050, "D6"},
                        {"pluck", 44100, "C5"}, {"saw", 22050, "G3"},   {"square", 44100, "F#4"},
                        {"piano", 22050, "B3"}, {"bass", 22050, "D2"}};
  for (const Case& c : cases) {
    const double hz = synth::NoteFrequency(synth::NoteNumber(c.note));
    engine::Random random(5);
    Signal s;
    const std::string what = c.what;
    if (what == "pluck") s = synth::Pluck(c.rate, hz, 1.5f, 0.5f, 1.0f, random);
    if (what == "saw")
      s = synth::Tone(
          c.rate, 0.5f, synth::Waveform::kSaw, [=](float) { return hz; }, [](float) { return 1.0f; });
    if (what == "square") {
      s = synth::Tone(
          c.rate, 0.5f, synth::Waveform::kSquare, [=](float) { return hz; }, [](float) { return 1.0f; });
    }
    if (what == "piano") s = synth::ElectricPiano(c.rate, hz, 0.6f, 0.8f);
    if (what == "bass") s = synth::SoftBass(c.rate, hz, 0.6f, 0.8f);
    const size_t from = static_cast<size_t>(0.1 * c.rate), length = static_cast<size_t>(0.1 * c.rate);
    ASSERT_GT(s.size(), from + length + c.rate / 40 + 2) << c.what;
    EXPECT_NEAR(Cents(MeasurePitch(s, c.rate, from, length), hz), 0.0, 4.0) << c.what << " " << c.note;
  }
}

TEST(Filters, CurvesHaveTheirCornersWhereAsked) {
  const float rate = 44100.0f;
  EXPECT_NEAR(synth::Biquad::LowPass(rate, 1000.0f).ResponseDb(rate, 1000.0f), -3.01, 0.05);
  EXPECT_NEAR(synth::Biquad::LowPass(rate, 1000.0f).ResponseDb(rate, 100.0f), 0.0, 0.05);
  EXPECT_LT(synth::Biquad::LowPass(rate, 1000.0f).ResponseDb(rate, 8000.0f), -34.0);
  EXPECT_NEAR(synth::Biquad::HighPass(rate, 20.0f).ResponseDb(rate, 20.0f), -3.01, 0.05);
  EXPECT_NEAR(synth::Biquad::HighPass(rate, 20.0f).ResponseDb(rate, 1000.0f), 0.0, 0.05);
  EXPECT_NEAR(synth::Biquad::BandPass(rate, 2000.0f, 2.0f).ResponseDb(rate, 2000.0f), 0.0, 0.05);
  EXPECT_NEAR(synth::Biquad::Peak(rate, 500.0f, 1.0f, 6.0f).ResponseDb(rate, 500.0f), 6.0, 0.05);
  EXPECT_NEAR(synth::Biquad::HighShelf(rate, 6000.0f, -6.0f).ResponseDb(rate, 18000.0f), -6.0, 0.3);
  EXPECT_NEAR(synth::Biquad::HighShelf(rate, 6000.0f, -6.0f).ResponseDb(rate, 200.0f), 0.0, 0.05);
  EXPECT_NEAR(synth::Biquad::LowShelf(rate, 200.0f, 4.0f).ResponseDb(rate, 20.0f), 4.0, 0.3);

  // The processed signal agrees with the curve: a 4 kHz sine through a 1 kHz low-pass.
  synth::Biquad filter = synth::Biquad::LowPass(rate, 1000.0f);
  Signal sine = synth::Tone(
      44100, 0.2f, synth::Waveform::kSine, [](float) { return 4000.0f; }, [](float) { return 1.0f; });
  filter.Process(sine);
  double sum = 0.0;
  for (size_t i = 4410; i < sine.size(); ++i) sum += static_cast<double>(sine[i]) * sine[i];
  const double rmsDb =
      10.0 * std::log10(sum / static_cast<double>(sine.size() - 4410)) + 3.01;  // vs a unit sine
  EXPECT_NEAR(rmsDb, synth::Biquad::LowPass(rate, 1000.0f).ResponseDb(rate, 4000.0f), 0.2);
}

// A two-second loop with a hit straddling its end. Every stateful stage run on the circular
// buffer must give what a listener hears once the loop has come round a few times, that is the
// last period of the same stages run on three periods laid end to end; and so be continuous at
// the seam. (The two agree to within what tails keep after a whole period: about -50 dB here.)
class LoopSeam : public ::testing::Test {
 protected:
  static constexpr int64_t kFrames = 44100;

  LoopSeam() : loop_(2, 22050, kFrames, /*circular=*/true) {
    engine::Random random(9);
    const Signal hit = synth::Noise(
        22050, 0.3f, random, synth::Band::kBand, [](float) { return 1500.0f; }, 1.0f,
        [](float t) { return std::exp(-t / 0.05f); });
    loop_.AddMono(hit, kFrames - 300, 1.0f, 0.2f);  // wraps: most of it lands at the start
  }

  // The stages under test, into a fresh buffer shaped like `in`.
  static AudioBuffer Process(const AudioBuffer& in) {
    AudioBuffer wet(2, 22050, in.Frames(), in.IsCircular());
    synth::AddReverb(in, wet, {.roomSize = 0.5f}, 1.0f);
    synth::AddEcho(in, wet, {.seconds = 0.4f, .feedback = 0.3f}, 1.0f);
    synth::ApplyFilter(wet, synth::Biquad::LowPass(22050.0f, 800.0f));
    synth::RemoveDc(wet);
    return wet;
  }

  AudioBuffer loop_;
};

TEST_F(LoopSeam, StagesOnALoopGiveTheSecondTimeRoundAndNoSeam) {
  ASSERT_GT(std::abs(loop_.Channel(0)[100]), 0.0f);  // the wrapped part arrived at the start
  const AudioBuffer looped = Process(loop_);

  AudioBuffer thrice(2, 22050, 3 * kFrames, false);
  for (int k = 0; k < 3; ++k) thrice.AddBuffer(loop_, k * kFrames, 1.0f);
  const AudioBuffer reference = Process(thrice);

  const float peak = looped.Peak();
  ASSERT_GT(peak, 0.0f);
  for (int c = 0; c < 2; ++c) {
    const std::vector<float>& got = looped.Channel(c);
    const std::vector<float>& want = reference.Channel(c);
    float worst = 0.0f;
    for (int64_t i = 0; i < kFrames; ++i) {
      worst =
          std::max(worst, std::abs(got[static_cast<size_t>(i)] - want[static_cast<size_t>(2 * kFrames + i)]));
    }
    EXPECT_LT(worst, 3e-3f * peak) << "channel " << c;
    // At the seam the curve goes on as it does around it: predicting the first frame from the
    // last two misses by no more than predictions nearby do.
    auto miss = [&](int64_t i) {
      auto at = [&](int64_t k) { return got[static_cast<size_t>(((k % kFrames) + kFrames) % kFrames)]; };
      return std::abs(at(i) - (2.0f * at(i - 1) - at(i - 2)));
    };
    float nearby = 0.0f;
    for (int64_t i = -200; i <= 200; ++i) {
      if (i != 0 && i != 1) nearby = std::max(nearby, miss(i));
    }
    EXPECT_LE(std::max(miss(0), miss(1)), nearby) << "channel " << c;
  }
  // The tails do ring across the seam, so the check above is not trivially met.
  EXPECT_GT(std::abs(looped.Channel(0).back()), 1e-3f * peak);
}

TEST(Arrangement, BeatsAreWholeFramesAndNotesWrapIntoTheStart) {
  EXPECT_THROW(synth::Arrangement(22050, 80, 4, 4), std::invalid_argument);  // 16537.5 frames a beat
  synth::Arrangement song(22050, 126, 4, 2);
  EXPECT_EQ(song.FramesPerBeat(), 10500);
  EXPECT_EQ(song.LoopFrames(), 84000);
  EXPECT_EQ(song.FrameAt(1.5), 15750);
  const Signal tone(21000, 0.5f);    // two beats of constant level
  song.Play(tone, 7.0, 1.0f, 0.0f);  // starts on the last beat
  const AudioBuffer mix = song.Mix({}, 0.0f, {}, 0.0f);
  EXPECT_FLOAT_EQ(mix.Channel(0)[0], 0.5f);      // wrapped to the start
  EXPECT_FLOAT_EQ(mix.Channel(0)[10499], 0.5f);  // up to the end of its second beat
  EXPECT_FLOAT_EQ(mix.Channel(0)[10500], 0.0f);
  EXPECT_FLOAT_EQ(mix.Channel(1)[73500], 0.5f);
  EXPECT_FLOAT_EQ(mix.Channel(1)[73499], 0.0f);
}

TEST(Mastering, LimiterHoldsTheCeilingAndLeavesQuietPartsAlone) {
  AudioBuffer b(1, 44100, 44100);
  std::vector<float>& s = b.Channel(0);
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(static_cast<float>(i) * 0.05f);
  // A smooth swell to 5 times the level (1.5) over 400 frames.
  for (size_t i = 0; i < 400; ++i)
    s[20000 + i] *= 1.0f + 2.0f * (1.0f - std::cos(2.0f * 3.14159265f * i / 400.0f));
  const std::vector<float> before = s;
  synth::Limit(b, 0.8f);
  EXPECT_LE(b.Peak(), 0.8f + 1e-6f);
  EXPECT_GT(b.Peak(), 0.7f);                 // not squashed below the ceiling either
  EXPECT_FLOAT_EQ(s[10000], before[10000]);  // far from the swell: untouched
  EXPECT_FLOAT_EQ(s[30000], before[30000]);
  // The gain glides: from one frame to the next it changes by about a percent at most.
  float previousGain = 1.0f;
  size_t previous = 18999;
  for (size_t i = 19000; i < 21500; ++i) {
    if (std::abs(before[i]) < 0.1f) continue;  // the ratio is noisy near zero crossings
    const float gain = s[i] / before[i];
    EXPECT_LE(gain, 1.0f + 1e-6f);
    EXPECT_LT(std::abs(gain - previousGain) / static_cast<float>(i - previous), 0.012f) << i;
    previousGain = gain;
    previous = i;
  }
}

TEST(Mastering, OneShotsEndAtSilenceAtTheirLevel) {
  engine::Random random(3);
  const Signal burst = synth::Noise(
      44100, 0.5f, random, synth::Band::kLow, [](float) { return 2000.0f; }, 0.7f,
      [](float) { return 1.0f; });  // ends abruptly, full level
  AudioBuffer b(1, 44100, 44100);
  b.AddMono(burst, 0, 3.0f);
  b.Channel(0)[0] += 0.5f;  // and starts on a step
  synth::MasterOneShot(b);
  EXPECT_NEAR(b.Peak(), 0.891f, 1e-3f);
  EXPECT_EQ(b.Channel(0).front(), 0.0f);
  EXPECT_EQ(b.Channel(0).back(), 0.0f);
  EXPECT_LT(b.Seconds(), 0.6);  // the silent second half was trimmed
}

}  // namespace
