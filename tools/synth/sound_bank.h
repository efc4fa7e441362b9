#pragma once
// SoundBank: every sound the game ships, by logical name, with its recipe, kind and seed.
//
// The logical names are those of assets/Sounds/sounds.json, which maps them to files and tells
// the game how each is meant to be played. Rendering a recipe always gives the same samples: each
// one draws its randomness from its own fixed seed.
//
// Formats: effects and loops are mono at 44.1 kHz; music is stereo at 22.05 kHz (kept small).
// Levels: one-shots peak at -1 dBFS with matched loudness, the burn loop matches their loudness,
// music peaks at -3 dBFS.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/random.h"
#include "tools/synth/audio_buffer.h"

namespace synth {

enum class SoundKind {
  kEffect,  // a one-shot: starts and ends in silence
  kLoop,    // a seamless effect loop (the burn)
  kMusic,   // a seamless music loop
};

const char* KindName(SoundKind kind);  // "effect", "loop", "music"
std::optional<SoundKind> ParseKind(std::string_view text);

struct SoundRecipe {
  const char* name;
  SoundKind kind;
  uint64_t seed;
  AudioBuffer (*render)(engine::Random& random);  // the raw sound, before mastering
};

// All recipes, in a fixed order.
const std::vector<SoundRecipe>& SoundRecipes();
// The recipe named `name`, or none.
const SoundRecipe* FindRecipe(std::string_view name);

// The finished sound: rendered with the recipe's seed and mastered for its kind.
AudioBuffer RenderSound(const SoundRecipe& recipe);

}  // namespace synth
