#include "app/assets_check.h"

#include <filesystem>
#include <string>
#include <vector>

#include "content/arena_builder.h"
#include "content/character_content.h"
#include "engine/platform/resources.h"
#include "engine/ui/font_library.h"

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

std::string CheckFonts(const engine::FontSources& sources) {
  const std::vector<engine::FontFaceSource> missing = engine::MissingFontFaces(sources);
  if (missing.empty()) return {};
  std::string families, packages;
  for (size_t i = 0; i < missing.size(); ++i) {
    const char* joint = i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ";
    families += joint + missing[i].family;
    packages += joint + missing[i].package;
  }
  const bool one = missing.size() == 1;
  return "fonts: " + families + (one ? " is" : " are") + " not installed (Debian package" +
         (one ? " " : "s ") + packages + ")";
}

}  // namespace app
