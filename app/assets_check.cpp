#include "app/assets_check.h"

#include <filesystem>

#include "content/arena_builder.h"
#include "content/character_content.h"
#include "engine/platform/resources.h"

namespace app {

namespace {

// One file from each folder a match or the gallery reads first: the fallback language, the bot
// names, the catalogue, the looks of characters and weapons, the first arena.
const char* const kMarkerFiles[] = {
    "Languages/english.txt",
    "BotNames/names4.txt",
    "Catalogue/characters.json",
    "Catalogue/weapons.json",
    content::CharacterContent::kLooksFile,
    content::CharacterContent::kWeaponLooksFile,
    content::kGameSceneLayout,
};

}  // namespace

std::string CheckAssetsFolder(const engine::Resources& resources) {
  const std::string& dir = resources.AssetsDir();
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec))
    return "assets: there is no folder " + dir + " (--assets DIR names the game's assets folder)";
  for (const char* file : kMarkerFiles) {
    if (!resources.FilePath(file))
      return "assets: " + dir + " has no " + file + "; it is not the game's assets folder (--assets DIR)";
  }
  return {};
}

}  // namespace app
