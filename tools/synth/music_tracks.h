#pragma once
// The game's two music loops, composed in code. Each renders one period of a seamless loop as a
// stereo circular buffer at kMusicRate, before mastering.
//
// Menu: D major, 90 bpm, 16 bars (42.7 s): pad, plucked arpeggios, soft bass, a bell and
// electric-piano melody; percussion only in the second half. Calm.
// Match: A minor, 126 bpm, 16 bars (30.5 s): four-on-the-floor drums, a pumping bass ducked
// under the kick, pads, a 16th-note arpeggio from bar 5, a lead from bar 9, fills into bars 9
// and 1. Driving.

#include "engine/core/random.h"
#include "tools/synth/audio_buffer.h"

namespace synth {

inline constexpr int kMusicRate = 22050;

AudioBuffer MenuMusic(engine::Random& random);
AudioBuffer MatchMusic(engine::Random& random);

}  // namespace synth
