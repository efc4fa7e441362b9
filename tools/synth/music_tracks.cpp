/*
 * Composes two pieces of 64 beats by placing synthesised voices at beat positions in an
 * Arrangement, mixing them with one reverb and one echo, and passing the result through Finish.
 * Chord tables drive the pads, bass and arpeggios, while the melodies are lists of notes with
 * beats counted from the loop start. One random generator is threaded through the noise-like
 * voices and the small shifts in velocity and timing, so adding, removing or reordering a draw
 * alters what later draws return for the same seed.
 */
#include "tools/synth/music_tracks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/synth/arrangement.h"
#include "tools/synth/filters.h"
#include "tools/synth/oscillator.h"
#include "tools/synth/voices.h"

namespace synth {
namespace {

constexpr int kRate = kMusicRate;

double Hz(int note) { return NoteFrequency(note); }
int N(const char* name) { return Notes({name})[0]; }

// One chord of a progression: the bass root, the pad's voicing and the arpeggio's notes, and a
// second bass note from the chord (the fifth, or the third over a slash chord).
struct ChordPart {
  // MenuMusic plays this note as written; MatchMusic raises it by an octave first.
  int root;
  std::vector<int> pad;
  // Needs at least five notes, because the step patterns in both tracks index it from 0 to 4
  // without a bounds check.
  std::vector<int> arp;
  // Read only by MenuMusic, so the chords of MatchMusic leave it at 0.
  int second = 0;
};

// A melody note: pitch, start and length in beats from the loop start.
struct MelodyNote {
  const char* note;
  double beat;
  double length;
};

// The shared end of both tracks: a touch of tape-like warmth (a high shelf down and soft
// saturation). The loop is circular, so every stage stays periodic. Mastering sets the level.
AudioBuffer Finish(AudioBuffer mix) {
  ApplyFilter(mix, Biquad::HighShelf(kRate, 6000.0f, -2.5f));
  ApplyFilter(mix, Biquad::HighPass(kRate, 28.0f));
  // The peak is measured after both filters, since they change it, and scaled to 1 so that the
  // saturation below is driven equally hard whatever the level of the mix. A silent mix is left
  // alone, which avoids dividing by zero.
  const float peak = mix.Peak();
  if (peak > 0.0f) mix.Scale(1.0f / peak);
  for (int c = 0; c < mix.Channels(); ++c) {
    // Dividing by tanh(1.3) maps full scale back to full scale, while quieter samples are lifted:
    // 0.5 becomes about 0.66 and very small values grow by about 1.5.
    for (float& s : mix.Channel(c)) s = std::tanh(1.3f * s) / std::tanh(1.3f);
  }
  return mix;
}

// Places one pad chord: each note twice, detuned apart and panned to the two sides.
void PadChord(Arrangement& song, const std::vector<int>& notes, double beat, double beats, float attack,
              float release, float cutoff, float gain, bool ducked, engine::Random& random) {
  // The gate closes 50 ms before the chord's time is up, and the release then rings into the next
  // chord. Eight beats at 90 bpm last 5.33 s, giving a gate of about 5.28 s.
  const float gate = song.Seconds(beats) - 0.05f;
  for (int note : notes) {
    for (int side = 0; side < 2; ++side) {
      // The two copies are shifted in opposite directions by unequal amounts, 13 apart in total.
      const float spread = side == 0 ? 7.0f : -6.0f;
      Signal v = PadVoice(kRate, Hz(note), gate, attack, release, cutoff, spread, random);
      const float pan = side == 0 ? -0.55f : 0.55f;
      if (ducked) {
        song.PlayDucked(v, beat, gain, pan, 0.5f);
      } else {
        song.Play(v, beat, gain, pan, 0.6f);
      }
    }
  }
}

}  // namespace

AudioBuffer MenuMusic(engine::Random& random) {
  // 64 beats at 90 bpm make 42.7 s. The chord and melody tables below are written to fill exactly
  // that span.
  Arrangement song(kRate, 90, 4, 16);
  const std::vector<ChordPart> chords = {
      {N("D2"), Notes({"F#3", "A3", "C#4", "E4"}), Notes({"D4", "F#4", "A4", "C#5", "E5"}), N("A2")},
      {N("C#2"), Notes({"E3", "A3", "C#4", "E4"}), Notes({"A3", "C#4", "E4", "A4", "B4"}), N("E2")},
      {N("B1"), Notes({"D3", "F#3", "A3", "C#4"}), Notes({"B3", "D4", "F#4", "A4", "C#5"}), N("F#2")},
      {N("G1"), Notes({"B2", "D3", "F#3", "A3"}), Notes({"G3", "B3", "D4", "F#4", "A4"}), N("D2")},
      {N("E2"), Notes({"G3", "B3", "D4", "F#4"}), Notes({"E4", "G4", "B4", "D5", "F#5"}), N("B2")},
      {N("F#2"), Notes({"A3", "C#4", "E4", "F#4"}), Notes({"F#4", "A4", "C#5", "E5", "F#5"}), N("C#3")},
      {N("G2"), Notes({"B3", "D4", "F#4", "A4"}), Notes({"G4", "B4", "D5", "F#5", "A5"}), N("D3")},
      {N("A2"), Notes({"D4", "E4", "G4", "A4"}), Notes({"A3", "D4", "E4", "G4", "A4"}), N("E3")},
  };
  // Two bars per chord; the arpeggio walks up and down, differently in each bar.
  const int patterns[2][8] = {{0, 1, 2, 3, 4, 3, 2, 1}, {0, 2, 1, 3, 2, 4, 3, 2}};
  // Eight chords of eight beats each cover the 64 beats, so adding a chord means lengthening the
  // arrangement too.
  for (size_t c = 0; c < chords.size(); ++c) {
    const ChordPart& chord = chords[c];
    const double start = static_cast<double>(c) * 8.0;
    PadChord(song, chord.pad, start, 8.0, 1.1f, 1.8f, 1100.0f, 0.1f, false, random);
    // The four bass notes start at beats 0, 3, 4 and 6, and the lengths passed stop short of the
    // next start: 2.6, 3.8, 5.8 and 7.6.
    song.Play(SoftBass(kRate, Hz(chord.root), song.Seconds(2.6), 0.85f), start, 0.3f, 0.0f, 0.1f);
    song.Play(SoftBass(kRate, Hz(chord.root), song.Seconds(0.8), 0.6f), start + 3.0, 0.3f, 0.0f, 0.1f);
    song.Play(SoftBass(kRate, Hz(chord.root), song.Seconds(1.8), 0.8f), start + 4.0, 0.3f, 0.0f, 0.1f);
    song.Play(SoftBass(kRate, Hz(chord.second), song.Seconds(1.6), 0.6f), start + 6.0, 0.3f, 0.0f, 0.1f);
    for (int bar = 0; bar < 2; ++bar) {
      for (int step = 0; step < 8; ++step) {
        const int note = chord.arp[static_cast<size_t>(patterns[bar][step])];
        const float accent = step % 4 == 0 ? 0.2f : 0.0f;
        // Steps 0 and 4 are accented, so velocity lies around 0.7 there and around 0.5 elsewhere,
        // give or take 0.06.
        const float velocity = 0.5f + accent + random.Range(-0.06f, 0.06f);
        // The timing shift is at most 0.008 beat, about 5 ms at this tempo. The very first note
        // can therefore get a slightly negative beat, which Play has to accept.
        const double beat = start + bar * 4.0 + step * 0.5 + random.Range(-0.008f, 0.008f);
        Signal pluck = Pluck(kRate, Hz(note), 1.7f, 0.42f, velocity, random);
        song.Play(pluck, beat, 0.3f, step % 2 == 0 ? -0.3f : 0.3f, 0.35f, 0.4f);
      }
    }
  }
  const std::vector<MelodyNote> melody = {
      {"F#5", 0, 3},   {"E5", 3, 1},       {"D5", 4, 2},   {"A4", 6, 2},   {"C#5", 8, 3},  {"E5", 11, 1},
      {"A4", 12, 4},   {"D5", 16, 2},      {"C#5", 18, 1}, {"B4", 19, 1},  {"F#5", 20, 4}, {"F#5", 24, 2},
      {"E5", 26, 2},   {"D5", 28, 2},      {"E5", 30, 2},  {"B4", 32, 1},  {"D5", 33, 1},  {"E5", 34, 2},
      {"G5", 36, 1.5}, {"F#5", 37.5, 0.5}, {"E5", 38, 2},  {"C#5", 40, 1}, {"E5", 41, 1},  {"F#5", 42, 2},
      {"A5", 44, 2},   {"F#5", 46, 2},     {"B5", 48, 2},  {"A5", 50, 1},  {"F#5", 51, 1}, {"D5", 52, 2},
      {"E5", 54, 2},   {"E5", 56, 2},      {"D5", 58, 1},  {"E5", 59, 1},  {"A4", 60, 2},  {"E5", 62, 2},
  };
  for (const MelodyNote& m : melody) {
    const double hz = Hz(N(m.note));
    // Beat 32 is the start of bar 9, where the kick and shaker below also enter. Before it, a bell
    // lasts one second beyond its written length but no more than 2.6 s: one beat gives 1.67 s,
    // while three beats would give 3 s and are capped.
    if (m.beat < 32.0) {
      // First half: sparse bell tones that float in the room.
      song.Play(Bell(kRate, hz, std::min(2.6f, song.Seconds(m.length) + 1.0f), 0.7f), m.beat, 0.4f, 0.15f,
                0.7f, 0.2f);
    } else {
      // Second half: the electric piano sings it, with the bell an octave up.
      song.Play(ElectricPiano(kRate, hz, song.Seconds(m.length) * 0.9f, 0.75f), m.beat, 0.42f, 0.1f, 0.45f,
                0.3f);
      song.Play(Bell(kRate, hz * 2.0, 1.2f, 0.5f), m.beat, 0.08f, -0.2f, 0.8f);
    }
  }
  // A soft heartbeat and a shaker in the second half.
  for (int bar = 8; bar < 16; ++bar) {
    const double start = bar * 4.0;
    song.Play(Kick(kRate, 0.5f), start, 0.3f, 0.0f, 0.05f);
    song.Play(Kick(kRate, 0.4f), start + 2.0, 0.25f, 0.0f, 0.05f);
    for (int step = 0; step < 8; ++step) {
      // Odd steps fall between the beats and are played about twice as loud as the even ones.
      const float velocity = (step % 2 == 1 ? 0.6f : 0.3f) + random.Range(-0.05f, 0.05f);
      song.Play(Shaker(kRate, velocity, random), start + step * 0.5, 0.14f, 0.35f, 0.3f);
    }
  }
  const ReverbSettings room{
      .roomSize = 0.82f, .damping = 0.55f, .width = 1.0f, .preDelay = 0.03f, .lowCut = 200.0f};
  // Three quarters of a beat is 0.5 s at 90 bpm, so the repeats fall on the sixteenth-note grid.
  const EchoSettings echo{
      .seconds = song.Seconds(0.75), .feedback = 0.35f, .toneHz = 2200.0f, .pingPong = true};
  return Finish(song.Mix(room, 0.9f, echo, 0.35f));
}

AudioBuffer MatchMusic(engine::Random& random) {
  Arrangement song(kRate, 126, 4, 16);
  const ChordPart am{N("A1"), Notes({"A3", "C4", "E4"}), Notes({"A3", "C4", "E4", "A4", "C5"})};
  const ChordPart f{N("F1"), Notes({"F3", "A3", "C4"}), Notes({"F3", "A3", "C4", "F4", "A4"})};
  const ChordPart c{N("C2"), Notes({"G3", "C4", "E4"}), Notes({"C4", "E4", "G4", "C5", "E5"})};
  const ChordPart g{N("G1"), Notes({"G3", "B3", "D4"}), Notes({"G3", "B3", "D4", "G4", "B4"})};
  const ChordPart em{N("E1"), Notes({"G3", "B3", "E4"}), Notes({"E4", "G4", "B4", "E5", "G5"})};
  const ChordPart dm{N("D1"), Notes({"F3", "A3", "D4"}), Notes({"D4", "F4", "A4", "D5", "F5"})};
  const ChordPart e{N("E1"), Notes({"G#3", "B3", "E4"}), Notes({"E4", "G#4", "B4", "E5", "G#5"})};
  // One entry per bar, pointing at the chords above, which outlive this vector. The closing E
  // major chord is the dominant of A minor and so pulls back to bar 1 when the loop repeats.
  const std::vector<const ChordPart*> bars = {&am, &f, &c,  &g,  &am, &f, &c, &g,
                                              &f,  &g, &em, &am, &dm, &f, &g, &e};

  // The octave jumps are on steps 2 and 6, which are beats 1 and 3 counted from 0, the same places
  // as the snare.
  const int bassOctave[8] = {0, 0, 12, 0, 0, 0, 12, 0};
  const float bassAccent[8] = {1.0f, 0.7f, 0.85f, 0.7f, 0.9f, 0.7f, 0.85f, 0.75f};
  const int arpPattern[16] = {0, 1, 2, 3, 4, 3, 2, 1, 0, 2, 1, 3, 2, 4, 3, 2};
  for (int bar = 0; bar < 16; ++bar) {
    const ChordPart& chord = *bars[static_cast<size_t>(bar)];
    const double start = bar * 4.0;
    // Bars 8 and 16 in musical counting. Their last beat drops the snare and hats to leave room
    // for the toms, while the kick carries on.
    const bool fillBar = bar == 7 || bar == 15;
    // Drums: four on the floor, backbeat, off-beat hats, open hat every other bar.
    for (int beat = 0; beat < 4; ++beat) {
      song.Play(Kick(kRate, beat == 0 ? 1.0f : 0.9f), start + beat, 0.62f, 0.0f, 0.04f);
      // Marks a dip at every kick for the voices placed with PlayDucked, here the pads and the
      // bass.
      song.Duck(start + beat, 0.55f, 0.23f);
      if ((beat == 1 || beat == 3) && !(fillBar && beat == 3)) {
        song.Play(Snare(kRate, 0.85f, random), start + beat, 0.42f, 0.05f, 0.35f);
      }
      const bool open = bar % 2 == 1 && beat == 3;
      if (!(fillBar && beat == 3)) {
        song.Play(HiHat(kRate, open, 0.6f + random.Range(-0.05f, 0.05f), random), start + beat + 0.5, 0.15f,
                  0.3f, 0.15f);
      }
      // Extra sixteenth hats fill the second half. In the last bar they stop at beat 2, where its
      // longer fill begins.
      if (bar >= 8 && !(fillBar && beat >= 2)) {
        for (double sixteenth : {0.25, 0.75}) {
          song.Play(HiHat(kRate, false, 0.28f + random.Range(-0.04f, 0.04f), random),
                    start + beat + sixteenth, 0.15f, -0.3f, 0.1f);
        }
      }
    }
    if (fillBar) {
      // Toms falling into the next section; the last bar's fill is longer and lands on bar 1.
      const double fillStart = bar == 15 ? 2.0 : 3.0;
      // Hits are a quarter of a beat apart, so 8 from beat 2 or 4 from beat 3 both end at the bar
      // line.
      const int hits = bar == 15 ? 8 : 4;
      for (int i = 0; i < hits; ++i) {
        // Pitch falls by equal ratios from 170 Hz to 102 Hz; four hits give about 170, 143, 121
        // and 102. The cast keeps the division from truncating to 0, and hits must stay above 1.
        const double hz = 170.0 * std::pow(0.6, static_cast<double>(i) / (hits - 1));
        song.Play(Tom(kRate, hz, 0.75f + 0.03f * i, random), start + fillStart + i * 0.25, 0.38f,
                  0.5f - static_cast<float>(i) / (hits - 1), 0.3f);
      }
    }
    // Bass: pumping eighths with octave jumps, under the kick's side-chain.
    for (int step = 0; step < 8; ++step) {
      const int note = chord.root + 12 + bassOctave[step];
      song.PlayDucked(SynthBass(kRate, Hz(note), song.Seconds(0.42), bassAccent[step]), start + step * 0.5,
                      0.42f, 0.0f);
    }
    // The pad steps back a little from bar 5 on, when the arpeggio comes in.
    PadChord(song, chord.pad, start, 4.0, 0.08f, 0.4f, 1500.0f, bar < 4 ? 0.09f : 0.07f, true, random);
    // The arpeggio joins at bar 5 and brightens toward the end.
    if (bar >= 4) {
      // Runs from 0.3 in bar 5 to 0.7 in bar 16; the 11 is the distance between those two bars.
      const float brightness = 0.3f + 0.4f * static_cast<float>(bar - 4) / 11.0f;
      for (int step = 0; step < 16; ++step) {
        const int note = chord.arp[static_cast<size_t>(arpPattern[step])];
        const float velocity = (step % 4 == 0 ? 0.75f : 0.55f) + random.Range(-0.05f, 0.05f);
        song.Play(Pluck(kRate, Hz(note), 0.5f, brightness, velocity, random), start + step * 0.25, 0.3f,
                  step % 2 == 0 ? -0.35f : 0.35f, 0.2f, 0.3f);
      }
    }
  }
  // A lead from bar 9.
  const std::vector<MelodyNote> lead = {
      {"C5", 32, 1.5},   {"A4", 33.5, 0.5}, {"C5", 34, 1},     {"D5", 35, 1},     {"B4", 36, 1.5},
      {"G4", 37.5, 0.5}, {"B4", 38, 1},     {"D5", 39, 1},     {"E5", 40, 2},     {"D5", 42, 1},
      {"B4", 43, 1},     {"C5", 44, 2},     {"A4", 46, 2},     {"D5", 48, 1.5},   {"F5", 49.5, 0.5},
      {"E5", 50, 1},     {"D5", 51, 1},     {"C5", 52, 1.5},   {"A4", 53.5, 0.5}, {"C5", 54, 1},
      {"F5", 55, 1},     {"D5", 56, 1.5},   {"B4", 57.5, 0.5}, {"D5", 58, 1},     {"G5", 59, 1},
      {"E5", 60, 2},     {"B4", 62, 1},     {"G#4", 63, 1},
  };
  // Notes are held for 92% of their written length, which separates each from the next.
  for (const MelodyNote& m : lead) {
    song.Play(Lead(kRate, Hz(N(m.note)), song.Seconds(m.length) * 0.92f, 0.8f), m.beat, 0.2f, 0.0f, 0.35f,
              0.3f);
  }
  // A noise riser over the last bar, closing just before the loop's downbeat.
  const float riseSeconds = song.Seconds(4.0);
  // The band's frequency climbs exponentially from 300 Hz to 3600 Hz, passing about 1040 Hz
  // halfway, so the rise sounds even in pitch.
  Signal riser = Noise(
      kRate, riseSeconds, random, Band::kBand,
      [=](float t) { return 300.0f * std::pow(12.0f, t / riseSeconds); }, 1.2f,
      [=](float t) {
        const float x = t / riseSeconds;
        // Squaring x puts most of the swell near the end, where the level would reach 1. This
        // factor brings it to 0 over the last 30 ms, so the noise does not stop abruptly at the
        // loop point.
        const float close = std::clamp((riseSeconds - t) / 0.03f, 0.0f, 1.0f);
        return x * x * close;
      });
  song.Play(riser, 60.0, 0.16f, 0.0f, 0.4f);
  const ReverbSettings room{
      .roomSize = 0.6f, .damping = 0.55f, .width = 0.9f, .preDelay = 0.02f, .lowCut = 250.0f};
  const EchoSettings echo{
      .seconds = song.Seconds(0.75), .feedback = 0.3f, .toneHz = 2500.0f, .pingPong = true};
  return Finish(song.Mix(room, 0.7f, echo, 0.3f));
}

}  // namespace synth
