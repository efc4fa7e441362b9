// Fuzzes the sound manifest reader. A parse gives either a manifest or an error naming the file,
// never an exception; a manifest's names and files are unique and well formed, its volumes in
// (0, 1], and every entry is found by its name.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "tools/synth/sound_manifest.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string file = "Sounds/fuzz.json";
  std::string error;
  const std::optional<synth::SoundManifest> manifest = synth::ParseSoundManifest(text, file, &error);
  if (!manifest) {
    Check(!error.empty(), "a failed parse without an error");
    fuzz::CheckNamesFile(error, file);
    return 0;
  }
  std::set<std::string> names, files;
  for (const synth::SoundEntry& entry : manifest->sounds) {
    Check(!entry.name.empty() && entry.name[0] >= 'a' && entry.name[0] <= 'z',
          "a name not starting lower-case");
    Check(entry.file.starts_with("Sounds/") && entry.file.ends_with(".wav"), "a file outside Sounds/*.wav");
    Check(entry.volume > 0.0f && entry.volume <= 1.0f, "a volume outside (0, 1]");
    Check(names.insert(entry.name).second && files.insert(entry.file).second, "a name or file given twice");
    Check(manifest->Find(entry.name) == &entry, "an entry is not found by its name");
  }
  // Whether the entries match the synthesiser's recipes is a verdict, never a crash.
  std::string recipeError;
  if (!synth::CheckAgainstRecipes(*manifest, file, &recipeError)) fuzz::CheckNamesFile(recipeError, file);
  return 0;
}
