#pragma once
// The checks made before anything is loaded: is the assets folder of this run the game's own, and
// are the fonts installed? A missing, empty or unrelated folder would otherwise start without a
// word and fail much later (or, for the showcase, never); without the fonts the menu shows no text.

#include <string>

namespace engine {
class Resources;
struct FontSources;
}

namespace app {

// Empty when the folder holds every file that marks it as ours; otherwise one line naming the
// folder and the first thing missing from it.
std::string CheckAssetsFolder(const engine::Resources& resources);

// Empty when every face of `sources` is found; otherwise one line naming the missing faces and the
// Debian packages that provide them.
std::string CheckFonts(const engine::FontSources& sources);

}  // namespace app
