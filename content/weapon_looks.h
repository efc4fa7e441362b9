#pragma once
// Weapon looks: the shape family and colours of each catalogue weapon, tuned in
// assets/Weapons/looks.json. A weapon model is authored with its grip at the origin and its top
// along local +z, so that mounted at a hand with local Euler (−90, 0, 0) it points up.
//
// Faults are authoring errors: the parser throws engine::AuthoringError naming the file and the entry.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace content {

enum class WeaponKind : uint8_t {
  kStaff,
  kWingedStaff,
  kWand,
  kTome,
  kOrb,
  kCenser,
  kSceptre,
  kTwinSceptre,
  kHeart,
  kRockStaff
};

// Kind by its name in the looks file ("staff", "wand", ...); false if unknown.
bool WeaponKindFromName(std::string_view name, WeaponKind& out);

struct WeaponLook {
  int id = 0;        // catalogue id, 0..1023, unique
  std::string name;  // template name "Weapon.<name>"
  WeaponKind kind = WeaponKind::kStaff;
  float length = 1.5f;    // overall length along the weapon's axis, units, 0.2..2.5
  float headSize = 1.0f;  // size factor of the head piece, 0.5..2
  engine::Vec4 shaft{1.0f}, head{1.0f}, glow{1.0f};  // rgba 0..1; glow is drawn emissive
};

// Parses assets/Weapons/looks.json: {"weapons": [ {...}, ... ]}, ids and names unique.
std::vector<WeaponLook> ParseWeaponLooks(std::string_view text, const std::string& fileName);

}  // namespace content
