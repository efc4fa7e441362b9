#pragma once
// CharacterModel: the low-poly figure of one character look, as flat-shaded meshes for the moving
// parts of its rig and the local positions of the rig's nodes. Built once per look; every
// instance of the character's templates shares the meshes.
//
// The rig, below the character's `model` node (the animator drives every node from `rig` down,
// never `model` itself):
//
//   model/rig                     spawn growth and the flying hover
//   model/rig/pelvis              robe, chest, cape; bob, lean, twist
//   model/rig/pelvis/head         head and headwear
//   model/rig/pelvis/armR         right sleeve and hand, its hand node at `handOffset`
//   model/rig/pelvis/armL
//   model/rig/footR, model/rig/footL
//
// Units: world units at the character's base size; y up from the floor, +z forward, +x right.

#include <memory>

#include "content/character_looks.h"
#include "engine/render/mesh.h"

namespace content {

struct CharacterModel {
  std::shared_ptr<engine::Mesh> pelvis, head, armR, armL, footR, footL;
  engine::Vec3 headPosition{0.0f};  // in the pelvis frame
  engine::Vec3 armRPosition{0.0f};  // shoulders, in the pelvis frame
  engine::Vec3 armLPosition{0.0f};
  engine::Vec3 handOffset{0.0f};     // the right hand's grip, in the arm frame
  engine::Vec3 footRPosition{0.0f};  // in the rig frame
  engine::Vec3 footLPosition{0.0f};
  float topHeight = 0.0f;  // highest point of the figure, for placing things above it
};

CharacterModel BuildCharacterModel(const CharacterLook& look);

}  // namespace content
