#pragma once
// The content check behind --check-assets: every authored file of an assets folder loaded by the
// game's own loaders, as a run would load it, in a headless world of its own (no window, no sound
// device, no save). Where a run only warns and plays on (a language key missing from a
// translation, a sound that is not there, a clip file that animates nothing) the check counts a
// fault too: the shipped content should need none of those fallbacks.
//
// A loader stops at the first fault of its file, so a file brings at most one line from its own
// loader; every file is tried, so one bad file never hides another.

#include <string>
#include <vector>

namespace app {

// One line per fault, "<file>: <entry>: <problem>" as engine::AuthoringError words it, in the
// order the files were tried, each line once. Empty when the content is sound.
std::vector<std::string> CheckContent(const std::string& assetsDir);

// --check-assets: prints each fault on standard output (or one summary line when there is none)
// and returns the exit status, 1 with faults and 0 without. An empty `assetsDir` checks the folder
// a run would use (Resources::FindAssetsDir).
int RunContentCheck(const std::string& assetsDir);

}  // namespace app
