#include "app/content_check.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/assets_check.h"
#include "app/runner.h"
#include "content/arena_builder.h"
#include "content/arena_layout.h"
#include "content/character_content.h"
#include "content/effect_library.h"
#include "content/effect_templates.h"
#include "content/interface_sounds.h"
#include "engine/anim/animation_library.h"
#include "engine/audio/audio_system.h"
#include "engine/core/authoring_error.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_action_system.h"
#include "engine/platform/platform.h"
#include "front_end/menu/menu_input.h"
#include "front_end/records/catalogue.h"
#include "front_end/records/language_file.h"
#include "match/match_manager.h"
#include "match_ui/hud_controls.h"
#include "match_ui/player_controls.h"
#include "services/advertisement_manager.h"
#include "services/service_settings.h"
#include "tools/synth/sound_manifest.h"

// Sections: collecting faults; the checks, one a kind of file, in the order a run meets them;
// CheckContent and RunContentCheck.

namespace app {

namespace {

namespace fs = std::filesystem;

// ---- Collecting faults ----

class Faults {
 public:
  void Add(const std::string& line) {
    if (std::find(lines_.begin(), lines_.end(), line) == lines_.end()) lines_.push_back(line);
  }
  void Add(const engine::AuthoringError& fault) { Add(std::string(fault.what())); }

  // Runs one loader; its fault, whatever it throws, becomes a line. `file` names a fault that does
  // not name its own file (a loader's own slip rather than the content's).
  void Try(const std::string& file, const std::function<void()>& load) {
    try {
      load();
    } catch (const engine::AuthoringError& fault) {
      Add(fault);
    } catch (const std::exception& e) {
      Add(file + ": " + e.what());
    }
  }

  std::vector<std::string> Take() { return std::move(lines_); }

 private:
  std::vector<std::string> lines_;
};

// ---- The checks ----

// The game's language identifiers, as the settings record stores them (the Chinese one with its
// leading blank, as its file name has it).
constexpr const char* kLanguageIds[] = {"english",  "turkish", "french", "german",
                                        " chinese", "spanish", "korean"};

// Every language file read as LanguageManager reads it, then held against English: a run shows
// "LANGUAGE_ERROR" for a key a translation lacks, so each file carries English's keys, no others,
// and every "{0}" the code fills in.
void CheckLanguages(const engine::Resources& resources, Faults& faults) {
  LanguageTable english;
  bool englishRead = false;
  for (const char* id : kLanguageIds) {
    const std::string resource = std::string("Languages/") + id;
    const std::string file = resource + ".txt";
    const std::optional<std::string> text = resources.LoadText(resource);
    if (!text) {
      faults.Add(engine::AuthoringError(file, "", "is missing"));
      continue;
    }
    LanguageTable table;
    LanguageFileError error;
    if (!ReadLanguageTable(*text, file, table, error)) {
      faults.Add(error.message);
      continue;
    }
    if (std::string_view(id) == "english") {
      english = std::move(table);
      englishRead = true;
      continue;
    }
    if (!englishRead) continue;
    std::vector<std::string> keys;
    for (const auto& [key, value] : english) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    for (const std::string& key : keys) {
      const auto found = table.find(key);
      const std::string entry = "key \"" + key + "\"";
      if (found == table.end()) {
        faults.Add(engine::AuthoringError(file, entry, "missing (english.txt has it)"));
      } else if (english[key].find("{0}") != std::string::npos &&
                 found->second.find("{0}") == std::string::npos) {
        faults.Add(engine::AuthoringError(file, entry, "lacks the \"{0}\" of its English text"));
      }
    }
    std::vector<std::string> extra;
    for (const auto& [key, value] : table) {
      if (!english.contains(key)) extra.push_back(key);
    }
    std::sort(extra.begin(), extra.end());
    for (const std::string& key : extra)
      faults.Add(engine::AuthoringError(file, "key \"" + key + "\"", "not in english.txt"));
  }
}

// The sound manifest as the build reads it, then each entry's clip as the game loads it. A run
// plays a missing or unreadable clip silent, with a line in the log.
void CheckSounds(engine::World& world, const engine::Resources& resources, Faults& faults) {
  const std::string file = "Sounds/sounds.json";
  const std::optional<std::string> text = resources.LoadText(file);
  if (!text) {
    faults.Add(engine::AuthoringError(file, "", "is missing"));
    return;
  }
  std::string error;
  const std::optional<synth::SoundManifest> manifest = synth::ParseSoundManifest(*text, file, &error);
  if (!manifest) {
    faults.Add(error);
    return;
  }
  engine::AudioSystem& audio = world.System<engine::AudioSystem>();
  for (size_t i = 0; i < manifest->sounds.size(); ++i) {
    const synth::SoundEntry& sound = manifest->sounds[i];
    const std::string entry = "sounds[" + std::to_string(i) + "] (" + sound.name + ")";
    if (!resources.FilePath(sound.file)) {
      faults.Add(engine::AuthoringError(
          file, entry, "no file " + sound.file + " in the assets or among the generated sounds"));
    } else if (!audio.LoadClip(sound.file)) {
      faults.Add(engine::AuthoringError(file, entry, sound.file + " cannot be read as a sound"));
    }
  }
  faults.Try(file, [&] {
    engine::GameObject& startup = world.CreateObject("Sound Check");
    content::AddSoundManager(world, startup);
  });
}

// The resource paths of the JSON files directly in `folder` (depth 0) or one folder down (depth 1).
std::vector<std::string> JsonFiles(const engine::Resources& resources, const std::string& folder, int depth) {
  std::vector<std::string> paths;
  std::error_code ec;
  const fs::path root = fs::path(resources.AssetsDir()) / folder;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it.depth() == depth && it->is_regular_file(ec) && it->path().extension() == ".json")
      paths.push_back(folder + "/" + fs::relative(it->path(), root, ec).generic_string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Every controller in Animations/ and every clip below it, through the library a run uses; then
// the clip files that animate nothing, which a run only warns of.
void CheckAnimations(engine::World& world, const engine::Resources& resources, Faults& faults) {
  engine::AnimationLibrary& library = world.System<engine::AnimationLibrary>();
  for (const std::string& path : JsonFiles(resources, "Animations", 0))
    faults.Try(path, [&] { library.Controller(path); });
  for (const std::string& path : JsonFiles(resources, "Animations", 1))
    faults.Try(path, [&] { library.Clip(path); });
  for (const std::string path :
       {content::CharacterContent::kCharacterController, content::CharacterContent::kMenuController,
        content::CharacterContent::kGameOverController, content::CharacterContent::kSpawnPortalController})
    faults.Try(path, [&] { library.Controller(path); });
  for (const engine::AuthoringError& doubt : library.Doubts()) faults.Add(doubt);
}

void CheckArenas(engine::World& world, const engine::Resources& resources, Faults& faults) {
  faults.Try(content::kCollisionMatrixFile, [&] { content::ApplyCollisionMatrix(world, resources); });
  for (const char* file : {content::kGameSceneLayout, content::kGameSceneNewMapLayout}) {
    faults.Try(file,
               [&] { content::BuildArena(world, content::ArenaLayout::Load(resources, file), resources); });
  }
}

void CheckInput(engine::World& world, Faults& faults) {
  engine::InputActionSystem& actions = world.System<engine::InputActionSystem>();
  for (const char* file : {MenuInput::kResource, HudControls::kResource})
    faults.Try(file, [&] { actions.Load(file); });
  // The player's set also names the map and the actions the match asks for.
  faults.Try(PlayerControls::kResource, [&] { PlayerControls controls(world); });
}

void CheckServices(engine::World& world, const engine::Resources& resources, Faults& faults) {
  faults.Try(ServiceSettings::kResource, [&] { ServiceSettings::Load(resources); });
  faults.Try(AdvertisementManager::kSettingsResource,
             [&] { world.CreateObject("Advertising Check").AddComponent<AdvertisementManager>(); });
}

}  // namespace

// ---- CheckContent and RunContentCheck ----

std::vector<std::string> CheckContent(const std::string& assetsDir) {
  engine::World world(1);
  engine::PlatformConfig config;
  config.assetsDir = assetsDir;
  config.headless = true;
  auto& platform = world.AddSystem(std::make_unique<engine::Platform>(world, config));
  SetUpHeadless(world);
  const engine::Resources& resources = platform.GetResources();
  if (const std::string missing = CheckAssetsFolder(resources); !missing.empty()) return {missing};

  Faults faults;
  CheckLanguages(resources, faults);
  faults.Try(std::string(MatchManager::kBotNamesResource) + ".txt",
             [&] { MatchManager::ReadBotNames(resources); });
  CheckSounds(world, resources, faults);
  for (const std::string& name : content::EffectNames()) {
    faults.Try("Effects/" + name + ".json", [&] { content::EffectLibrary::Read(resources, name); });
  }
  CheckAnimations(world, resources, faults);
  faults.Try(Catalogue::kCharactersFile, [&] { Catalogue::Load(resources); });
  // The looks, the rig, the weapons' looks and the catalogue's names for their templates.
  faults.Try(content::CharacterContent::kLooksFile, [&] { content::LoadCatalogue(world, resources); });
  CheckArenas(world, resources, faults);
  CheckInput(world, faults);
  CheckServices(world, resources, faults);
  return faults.Take();
}

int RunContentCheck(const std::string& assetsDir) {
  // The loaders' own lines stay on standard error; the faults alone go to standard output.
  engine::log::SetMinimumLevel(engine::LogLevel::kWarn);
  const std::string dir = engine::Resources::FindAssetsDir(assetsDir);
  const std::vector<std::string> faults = CheckContent(dir);
  for (const std::string& line : faults) std::printf("%s\n", line.c_str());
  if (faults.empty())
    std::printf("assets: %s: every authored file loads and every reference holds\n", dir.c_str());
  std::fflush(stdout);
  return faults.empty() ? 0 : 1;
}

}  // namespace app
