#pragma once
// The check made before anything is loaded: is the assets folder of this run the game's own? A
// missing, empty or unrelated folder would otherwise start without a word and fail much later
// (or, for the showcase, never).

#include <string>

namespace engine {
class Resources;
}

namespace app {

// Empty when the folder holds every file that marks it as ours; otherwise one line naming the
// folder and the first thing missing from it.
std::string CheckAssetsFolder(const engine::Resources& resources);

}  // namespace app
