#pragma once
// WeaponModel: the low-poly meshes of one weapon look: the body (lit) and its glowing part (drawn
// unlit, so embers and gems read as light). The grip is at the origin and the weapon's top lies
// along local +z; a hand mount turns it by Euler (−90, 0, 0), which brings +z to the hand's up.
// Units: world units.

#include <memory>

#include "content/weapon_looks.h"
#include "engine/render/mesh.h"

namespace content {

struct WeaponModel {
  std::shared_ptr<engine::Mesh> body;
  std::shared_ptr<engine::Mesh> glow;
  float topDistance = 0.0f;  // how far along +z the weapon reaches from the grip
};

WeaponModel BuildWeaponModel(const WeaponLook& look);

}  // namespace content
