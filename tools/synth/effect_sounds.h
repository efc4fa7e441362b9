#pragma once
// The game's sound effects as recipes: each renders the raw mono clip at kEffectRate, before
// mastering. One-shots come out in plain buffers with their tails; the burn loop comes out in a
// circular buffer, one period of a seamless loop.

#include "engine/core/random.h"
#include "tools/synth/audio_buffer.h"

namespace synth {

inline constexpr int kEffectRate = 44100;

// In the match (played by characters and fireballs).
AudioBuffer FireballCast(engine::Random& random);    // a breathy whoosh with a low "fwoom"
AudioBuffer FireballImpact(engine::Random& random);  // a soft blast with a crackling tail
AudioBuffer GotHit(engine::Random& random);          // a punch with a short falling yelp
AudioBuffer BurnLoop(engine::Random& random);        // a steady roar with licks and crackles, 3 s
AudioBuffer LevelUp(engine::Random& random);         // a quick rising arpeggio with sparkle
AudioBuffer Death(engine::Random& random);           // a falling tone into a dark puff
AudioBuffer PowerupPick(engine::Random& random);     // a rising magical sweep with sparkles

// In the menus.
AudioBuffer ButtonClick(engine::Random& random);     // a short wooden tock
AudioBuffer BuySuccess(engine::Random& random);      // two coin chimes over a warm chord
AudioBuffer BuyFail(engine::Random& random);         // two soft falling "nope" tones
AudioBuffer RewardedBonus(engine::Random& random);   // a bright arpeggio and a shower of coins
AudioBuffer AccountLevelUp(engine::Random& random);  // a swelling fanfare chord with bells

}  // namespace synth
