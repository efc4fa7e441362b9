/*
 * Holds the fixed table of sounds and turns an entry into finished samples. RenderSound seeds a
 * new generator for each call, so the random draws of one sound do not depend on what was rendered
 * before it. The table is built on first use, and FindRecipe returns pointers into it, which
 * callers must not free.
 */
#include "tools/synth/sound_bank.h"

#include "tools/synth/effect_sounds.h"
#include "tools/synth/mastering.h"
#include "tools/synth/music_tracks.h"

namespace synth {

const char* KindName(SoundKind kind) {
  switch (kind) {
    case SoundKind::kEffect:
      return "effect";
    case SoundKind::kLoop:
      return "loop";
    case SoundKind::kMusic:
      return "music";
  }
  return "effect";
}

std::optional<SoundKind> ParseKind(std::string_view text) {
  // Comparing against KindName keeps reading and writing the names in step; the match is exact and
  // case-sensitive.
  for (SoundKind kind : {SoundKind::kEffect, SoundKind::kLoop, SoundKind::kMusic}) {
    if (text == KindName(kind)) return kind;
  }
  return std::nullopt;
}

const std::vector<SoundRecipe>& SoundRecipes() {
  static const std::vector<SoundRecipe> recipes = {
      {"fireballCast", SoundKind::kEffect, 0x1001, &FireballCast},
      {"fireballImpact", SoundKind::kEffect, 0x1002, &FireballImpact},
      {"gotHit", SoundKind::kEffect, 0x1003, &GotHit},
      {"burnLoop", SoundKind::kLoop, 0x1004, &BurnLoop},
      {"levelUp", SoundKind::kEffect, 0x1005, &LevelUp},
      {"death", SoundKind::kEffect, 0x1006, &Death},
      {"powerupPick", SoundKind::kEffect, 0x1007, &PowerupPick},
      {"buttonClick", SoundKind::kEffect, 0x2001, &ButtonClick},
      {"buySuccess", SoundKind::kEffect, 0x2002, &BuySuccess},
      {"buyFail", SoundKind::kEffect, 0x2003, &BuyFail},
      {"rewardedBonus", SoundKind::kEffect, 0x2004, &RewardedBonus},
      {"accountLevelUp", SoundKind::kEffect, 0x2005, &AccountLevelUp},
      {"menuMusic", SoundKind::kMusic, 0x3001, &MenuMusic},
      {"matchMusic", SoundKind::kMusic, 0x3002, &MatchMusic},
  };
  return recipes;
}

const SoundRecipe* FindRecipe(std::string_view name) {
  for (const SoundRecipe& r : SoundRecipes()) {
    if (name == r.name) return &r;
  }
  return nullptr;
}

AudioBuffer RenderSound(const SoundRecipe& recipe) {
  engine::Random random(recipe.seed);
  AudioBuffer sound = recipe.render(random);
  switch (recipe.kind) {
    case SoundKind::kEffect:
      MasterOneShot(sound);
      break;
    case SoundKind::kLoop:
      MasterLoop(sound, EffectLevels{}.loudness, EffectLevels{}.ceiling);
      break;
    // An RMS can't exceed the peak, so a loudness target of 1 is out of reach under a ceiling of
    // about 0.708, and the ceiling decides the gain.
    case SoundKind::kMusic:
      // Music sits a little under the effects; its peak alone sets the gain.
      MasterLoop(sound, 1.0f, DbToGain(-3.0f));
      break;
  }
  return sound;
}

}  // namespace synth
