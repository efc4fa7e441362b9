#pragma once
// SoundManifest: the list of the game's sounds in assets/Sounds/sounds.json, which the build
// reads to know what to generate and the game reads to find its clips.
//
//   { "sounds": [ { "name": "fireballCast", "file": "Sounds/fireball_cast.wav",
//                   "kind": "effect", "volume": 0.8, "usedBy": "..." }, ... ] }
//
// `name` is a logical name (letters and digits, starting with a lower-case letter), unique.
// `file` is a resource path "Sounds/<lower_snake>.wav", unique. `kind` is "effect" (a one-shot),
// "loop" (a seamless effect loop) or "music" (a seamless music loop); loops and music are meant
// to be played looping. `volume` in (0, 1] is the source volume the clip was balanced for
// (music volumes come from the fades instead). `usedBy` is free text for people. Other keys are
// ignored. Any fault is reported with the file and the entry (its index and name).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/synth/sound_bank.h"

namespace synth {

struct SoundEntry {
  std::string name;
  std::string file;
  SoundKind kind = SoundKind::kEffect;
  float volume = 1.0f;
  std::string usedBy;
};

struct SoundManifest {
  std::vector<SoundEntry> sounds;

  const SoundEntry* Find(std::string_view name) const;
};

// Parses manifest text; `fileLabel` names the file in messages. On a fault returns none and sets
// `error` to "<fileLabel>: entry <i> (\"<name>\"): <what>" (or "<fileLabel>: <what>").
std::optional<SoundManifest> ParseSoundManifest(std::string_view text, const std::string& fileLabel,
                                                std::string* error);
std::optional<SoundManifest> LoadSoundManifest(const std::string& path, std::string* error);

// Every entry must have a recipe of the same kind and every recipe an entry; otherwise false with
// `error` naming the file and the entry.
bool CheckAgainstRecipes(const SoundManifest& manifest, const std::string& fileLabel, std::string* error);

}  // namespace synth
