// emberwake_synth: renders the game's sounds into WAV files (run by the build).
//
//   emberwake_synth --manifest assets/Sounds/sounds.json --out DIR [--only NAME]...
//
// Writes DIR/<file> for every entry of the manifest (or only those named), each first to a
// temporary name and then renamed, so an interrupted build never leaves a half file that looks
// finished. Exit status: 0 done, 1 a fault in the manifest or a file that could not be written,
// 2 a bad command line.

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tools/synth/sound_bank.h"
#include "tools/synth/sound_manifest.h"
#include "tools/synth/wav_file.h"

namespace {

constexpr const char* kUsage =
    "usage: emberwake_synth --manifest FILE --out DIR [--only NAME]...\n"
    "       emberwake_synth --manifest FILE --list\n";

int Usage(const std::string& why) {
  std::fprintf(stderr, "emberwake_synth: %s\n%s", why.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string manifestPath, outDir;
  std::set<std::string> only;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string* into) {
      if (i + 1 >= argc) return false;
      *into = argv[++i];
      return true;
    };
    std::string name;
    if (arg == "--manifest") {
      if (!value(&manifestPath)) return Usage("--manifest needs a file");
    } else if (arg == "--out") {
      if (!value(&outDir)) return Usage("--out needs a folder");
    } else if (arg == "--only") {
      if (!value(&name)) return Usage("--only needs a sound name");
      only.insert(name);
    } else if (arg == "--list") {
      list = true;
    } else if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      return Usage("unknown argument " + arg);
    }
  }
  if (manifestPath.empty()) return Usage("--manifest is required");
  if (!list && outDir.empty()) return Usage("--out is required");

  std::string error;
  const std::optional<synth::SoundManifest> manifest = synth::LoadSoundManifest(manifestPath, &error);
  if (!manifest || !synth::CheckAgainstRecipes(*manifest, manifestPath, &error)) {
    std::fprintf(stderr, "emberwake_synth: %s\n", error.c_str());
    return 1;
  }
  for (const std::string& name : only) {
    if (manifest->Find(name) == nullptr) {
      std::fprintf(stderr, "emberwake_synth: %s: no entry named \"%s\"\n", manifestPath.c_str(),
                   name.c_str());
      return 1;
    }
  }
  if (list) {
    for (const synth::SoundEntry& e : manifest->sounds) {
      std::printf("%s %s %s\n", e.name.c_str(), e.file.c_str(), synth::KindName(e.kind));
    }
    return 0;
  }

  namespace fs = std::filesystem;
  for (const synth::SoundEntry& e : manifest->sounds) {
    if (!only.empty() && only.count(e.name) == 0) continue;
    const synth::AudioBuffer sound = synth::RenderSound(*synth::FindRecipe(e.name));
    const fs::path target = fs::path(outDir) / e.file;
    const fs::path partial = fs::path(target).concat(".partial");
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (!synth::WriteWav(partial.string(), sound, &error)) {
      std::fprintf(stderr, "emberwake_synth: %s (entry \"%s\")\n", error.c_str(), e.name.c_str());
      return 1;
    }
    fs::rename(partial, target, ec);
    if (ec) {
      std::fprintf(stderr, "emberwake_synth: cannot move %s into place: %s\n", target.c_str(),
                   ec.message().c_str());
      return 1;
    }
  }
  return 0;
}
