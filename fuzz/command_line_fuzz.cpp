// Fuzzes the runner's command line: the input split at NUL bytes is the argument list. Parse never
// throws or crashes; it gives an error, or options within the ranges the flags promise.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "fuzz/fuzz_check.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back().push_back(static_cast<char>(data[i]));
    }
  }
  if (size == 0) args.clear();
  const app::ParseResult result = app::Parse(args);
  if (!result.error.empty()) return 0;
  const app::Options& o = result.options;
  Check(!o.seconds || (std::isfinite(*o.seconds) && *o.seconds >= 0.0), "seconds out of range");
  Check(std::isfinite(o.frameTime) && o.frameTime >= 0.0001f && o.frameTime <= 0.1f,
        "a frame time out of range");
  Check(o.windowWidth >= 64 && o.windowWidth <= 16384 && o.windowHeight >= 64 && o.windowHeight <= 16384,
        "a window size out of range");
  Check(o.screenshotFrames >= 1 && o.screenshotFrames <= 100000, "screenshot frames out of range");
  Check(!o.mapId || *o.mapId == 0 || *o.mapId == 1, "an arena that is not one");
  Check(o.maxCharacters == 0 || (o.maxCharacters >= 2 && o.maxCharacters <= 200),
        "max characters out of range");
  Check(o.seedGiven || o.seed == 0, "a seed without --seed");
  Check(!(o.headless && (o.gallery || !o.screenshotPath.empty() || o.menuReadyTime)),
        "a window flag headless");
  Check(o.mapId || (o.eventsPath.empty() && !o.autoplay && o.maxCharacters == 0),
        "a match flag without --map");
  return 0;
}
