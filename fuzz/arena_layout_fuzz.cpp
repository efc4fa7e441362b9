// Fuzzes the arena layout reader. A read either throws engine::AuthoringError naming the file, or gives
// a layout the arena builder can rely on: the promised counts and ranges, every spawn point, the
// trap and the pick-up on the safe floor, and lava all round it.

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "content/arena_layout.h"
#include "fuzz/fuzz_check.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kFile = "Arenas/fuzz.json";
  content::ArenaLayout layout;
  try {
    layout = content::ArenaLayout::FromJsonText(text, kFile);
  } catch (const engine::AuthoringError& e) {
    fuzz::CheckNamesFile(e.what(), kFile);
    return 0;
  }
  Check(!layout.islands.empty(), "a layout without an island");
  for (const content::ArenaIsland& island : layout.islands) {
    Check(island.radius > 0.0f && island.sides >= 8 && island.sides <= 128, "an island out of range");
  }
  for (const content::ArenaBridge& bridge : layout.bridges)
    Check(bridge.width > 0.0f, "a bridge without width");
  Check(layout.maxCharacters >= 1 && static_cast<int>(layout.spawnPoints.size()) == layout.maxCharacters,
        "spawn points do not match maxCharacters");
  for (const engine::Vec2& p : layout.spawnPoints)
    Check(layout.OnSafeFloor(p), "a spawn point off the floor");
  Check(layout.OnSafeFloor(layout.trap.position) && layout.OnSafeFloor(layout.pickup.position),
        "the trap or the pick-up off the floor");
  Check(layout.trap.vents >= 1 && layout.trap.vents <= 16 && !layout.trap.effect.empty(), "a bad trap");
  const float extent = layout.SafeFloorExtent();
  Check(std::isfinite(extent) && layout.rimRadius >= extent + 1.0f, "no lava between the floor and the rim");
  Check(layout.lava.tileSize >= 0.25f && layout.lava.tileSize <= 5.0f, "a lava tile size out of range");
  return 0;
}
