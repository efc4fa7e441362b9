/*
 * Reads the JSON list of sounds, validates it entry by entry and compares it with the
 * synthesiser's recipes. LoadSoundManifest passes a file's text to ParseSoundManifest, which turns
 * an AuthoringError thrown during reading into a message and an empty result. CheckAgainstRecipes
 * is a separate step for a manifest that has already been parsed. On failure the functions write
 * through `error` without testing it, so it must not be null.
 */
#include "tools/synth/sound_manifest.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/json_reader.h"

namespace synth {
namespace {

bool IsLogicalName(const std::string& s) {
  if (s.empty() || s.size() > 64 || s[0] < 'a' || s[0] > 'z') return false;
  for (char ch : s) {
    if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))) return false;
  }
  return true;
}

bool IsSoundFile(const std::string& s) {
  constexpr std::string_view kFolder = "Sounds/", kExtension = ".wav";
  // More than 11 characters guarantees at least one between folder and extension, and keeps the
  // subtractions below from wrapping: "Sounds/.wav" is refused, "Sounds/a.wav" passes.
  if (s.size() <= kFolder.size() + kExtension.size() || s.size() > 128) return false;
  if (s.compare(0, kFolder.size(), kFolder) != 0) return false;
  if (s.compare(s.size() - kExtension.size(), kExtension.size(), kExtension) != 0) return false;
  for (size_t i = kFolder.size(); i < s.size() - kExtension.size(); ++i) {
    const char ch = s[i];
    if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_')) return false;
  }
  return true;
}

std::string EntryName(size_t index, const std::string& name) {
  // The index counts from 0, so the first sound in the file is reported as entry 0.
  std::string label = "entry " + std::to_string(index);
  if (!name.empty()) label += " (\"" + name + "\")";
  return label;
}

std::string EntryLabel(const std::string& file, size_t index, const std::string& name) {
  return file + ": " + EntryName(index, name);
}

}  // namespace

// The pointer refers to an element of `sounds` and is good only until that vector changes or is
// destroyed.
const SoundEntry* SoundManifest::Find(std::string_view name) const {
  for (const SoundEntry& e : sounds) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

namespace {

// Throws engine::AuthoringError at the first fault.
SoundManifest ReadSoundManifest(std::string_view text, const std::string& fileLabel) {
  const nlohmann::json root = engine::ParseAuthoredJson(text, fileLabel);
  const engine::JsonReader list = engine::JsonReader(root, fileLabel).Member("sounds").Array();
  SoundManifest manifest;
  std::set<std::string> names, files;
  for (size_t i = 0; i < list.Size(); ++i) {
    const nlohmann::json& item = list.Value()[i];
    std::string name;
    // The name is picked out before validation so that later messages can show it. If it is
    // missing or not a string it stays empty, which IsLogicalName rejects.
    if (item.is_object() && item.contains("name") && item["name"].is_string())
      name = item["name"].get<std::string>();
    const engine::JsonReader reader = engine::JsonReader(item, fileLabel, EntryName(i, name)).Object();
    if (!IsLogicalName(name)) reader.Fail("\"name\" must be letters and digits starting with a lower-case letter");
    // The second part of insert's result is false when the name was already present.
    if (!names.insert(name).second) reader.Fail("duplicate name");
    SoundEntry entry;
    entry.name = name;
    // Checking contains first is required: indexing a const JSON object with a missing key is
    // undefined. The code below each check also relies on Fail throwing, as with the dereference
    // of `kind` further down.
    if (!item.contains("file") || !item["file"].is_string()) reader.Fail("missing \"file\"");
    entry.file = item["file"].get<std::string>();
    if (!IsSoundFile(entry.file)) reader.Fail("\"file\" must look like \"Sounds/lower_snake.wav\"");
    if (!files.insert(entry.file).second) reader.Fail("file \"" + entry.file + "\" is already used");
    if (!item.contains("kind") || !item["kind"].is_string()) reader.Fail("missing \"kind\"");
    const std::optional<SoundKind> kind = ParseKind(item["kind"].get<std::string>());
    if (!kind) reader.Fail("\"kind\" must be \"effect\", \"loop\" or \"music\"");
    entry.kind = *kind;
    // Optional; without it the entry keeps its default volume. Zero gets its own test, since the
    // range passed to Float starts there.
    if (const std::optional<engine::JsonReader> volume = reader.Find("volume")) {
      entry.volume = volume->Float(0.0f, 1.0f);
      if (!(entry.volume > 0.0f)) reader.Fail("\"volume\" must lie in (0, 1]");
    }
    // Purely optional: a value that is not a string is skipped without an error.
    if (item.contains("usedBy") && item["usedBy"].is_string())
      entry.usedBy = item["usedBy"].get<std::string>();
    manifest.sounds.push_back(std::move(entry));
  }
  if (manifest.sounds.empty()) throw engine::AuthoringError(fileLabel, "", "the \"sounds\" array is empty");
  return manifest;
}

}  // namespace

std::optional<SoundManifest> ParseSoundManifest(std::string_view text, const std::string& fileLabel,
                                                std::string* error) {
  // Only AuthoringError becomes a message; other exceptions travel on to the caller.
  try {
    return ReadSoundManifest(text, fileLabel);
  } catch (const engine::AuthoringError& e) {
    *error = e.what();
    return std::nullopt;
  }
}

std::optional<SoundManifest> LoadSoundManifest(const std::string& path, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = path + ": cannot be read";
    return std::nullopt;
  }
  // The extra parentheses around the first iterator stop this line from being parsed as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return ParseSoundManifest(text, path, error);
}

bool CheckAgainstRecipes(const SoundManifest& manifest, const std::string& fileLabel, std::string* error) {
  for (size_t i = 0; i < manifest.sounds.size(); ++i) {
    const SoundEntry& e = manifest.sounds[i];
    const SoundRecipe* recipe = FindRecipe(e.name);
    if (recipe == nullptr) {
      *error = EntryLabel(fileLabel, i, e.name) + ": no sound of that name is made by the synthesiser";
      return false;
    }
    if (recipe->kind != e.kind) {
      *error = EntryLabel(fileLabel, i, e.name) + ": kind \"" + KindName(e.kind) + "\" but the sound is a " +
               KindName(recipe->kind);
      return false;
    }
  }
  // The loop above only proves that listed sounds exist. This one covers the other direction, so a
  // manifest that leaves out a recipe fails as well.
  for (const SoundRecipe& r : SoundRecipes()) {
    if (manifest.Find(r.name) == nullptr) {
      *error = fileLabel + ": sound \"" + std::string(r.name) + "\" is made but not listed";
      return false;
    }
  }
  return true;
}

}  // namespace synth
