/*
 * Builds a character's figure from its look as separate meshes for pelvis, head, arms and feet,
 * along with the positions where they attach. Each mesh is gathered from primitives in a PartList
 * around its own joint, then combined under the character's name plus a suffix. The numbers are
 * written for scale 1: the scale goes into each PartList and is multiplied into each position, and
 * both are needed or the parts would drift off their joints. Robe width and body height instead
 * shape the pelvis and move the joints, leaving head, arms and feet their size.
 */
#include "content/character_model.h"

#include <cmath>
#include <string>

#include "content/model_parts.h"
#include "engine/render/primitives.h"

namespace content {

using engine::Primitives;
using engine::Vec3;
using engine::Vec4;
using model_parts::PartList;
using model_parts::Place;
using model_parts::Shade;

namespace {

constexpr Vec4 kEyeColor{0.08f, 0.06f, 0.06f, 1.0f};

// Works in the head's frame, whose origin is the neck: the face is a sphere of radius 0.22 centred
// at y 0.2, so its crown is at 0.42. The switch has no default, so a Headwear value without a case
// adds nothing.
void AddHeadwear(PartList& head, const CharacterLook& look) {
  const Vec4 hat = look.hat;
  const Vec4 trim = look.trim;
  switch (look.headwear) {
    case Headwear::kPointedHat:
      head.Add(Primitives::Cylinder(0.4f, 0.045f, 12), Place(Vec3(0, 0.36f, -0.01f), Vec3(-6, 0, 0)), hat);
      head.Add(Primitives::Torus(0.24f, 0.035f, 12, 4), Place(Vec3(0, 0.4f, -0.015f), Vec3(-6, 0, 0)), trim);
      head.Add(Primitives::Cone(0.25f, 0.5f, 10), Place(Vec3(0, 0.63f, -0.05f), Vec3(-12, 0, 0)), hat);
      // The tilt grows from -6 at the brim through -12 to -40 here while the centres move back,
      // which gives the hat a tip bent backwards.
      head.Add(Primitives::Cone(0.12f, 0.3f, 8), Place(Vec3(0, 0.93f, -0.16f), Vec3(-40, 0, 0)), hat);
      break;
    case Headwear::kWideHat:
      head.Add(Primitives::Cylinder(0.6f, 0.04f, 16), Place(Vec3(0, 0.35f, 0), Vec3(-5, 0, 0)), hat);
      head.Add(Primitives::Torus(0.22f, 0.04f, 12, 4), Place(Vec3(0, 0.4f, -0.01f), Vec3(-5, 0, 0)), trim);
      head.Add(Primitives::Cylinder(0.21f, 0.22f, 10), Place(Vec3(0, 0.48f, -0.02f), Vec3(-5, 0, 0)), hat);
      head.Add(Primitives::Cone(0.21f, 0.36f, 10), Place(Vec3(0, 0.76f, -0.06f), Vec3(-22, 0, 0)), hat);
      break;
    case Headwear::kHood:
      head.Add(Primitives::Sphere(0.29f, 10, 6),
               Place(Vec3(0, 0.23f, -0.07f), Vec3(0), Vec3(1.0f, 1.05f, 1.05f)), hat);
      head.Add(Primitives::Torus(0.22f, 0.05f, 12, 5), Place(Vec3(0, 0.22f, 0.09f), Vec3(80, 0, 0)), trim);
      head.Add(Primitives::Cone(0.16f, 0.42f, 8), Place(Vec3(0, 0.3f, -0.38f), Vec3(-115, 0, 0)), hat);
      break;
    case Headwear::kHorns:
      head.Add(Primitives::Sphere(0.235f, 10, 6), Place(Vec3(0, 0.24f, -0.03f)), Shade(look.robe, 0.6f));
      for (int side : {1, -1}) {
        // This s is the sign of the side, not the figure's scale. It mirrors both the x offset and
        // the tilt about z, so the lower horn cones lean 40 degrees outward on either side and the
        // upper ones 5 degrees inward.
        const float s = static_cast<float>(side);
        head.Add(Primitives::Cone(0.085f, 0.3f, 8),
                 Place(Vec3(0.2f * s, 0.42f, -0.02f), Vec3(-10, 0, -40 * s)), hat);
        head.Add(Primitives::Cone(0.05f, 0.26f, 6),
                 Place(Vec3(0.34f * s, 0.62f, -0.06f), Vec3(-25, 0, 5 * s)), hat);
      }
      break;
    case Headwear::kTopknot:
      head.Add(Primitives::Sphere(0.1f, 8, 5), Place(Vec3(0, 0.47f, -0.05f)), hat);
      head.Add(Primitives::Cylinder(0.05f, 0.1f, 6), Place(Vec3(0, 0.41f, -0.04f)), trim);
      head.Add(Primitives::Torus(0.225f, 0.03f, 12, 4), Place(Vec3(0, 0.3f, 0)), trim);
      break;
    case Headwear::kCowl:
      head.Add(Primitives::Sphere(0.29f, 10, 6), Place(Vec3(0, 0.23f, -0.07f)), hat);
      head.Add(Primitives::Cone(0.29f, 0.62f, 10), Place(Vec3(0, 0.62f, -0.1f), Vec3(-10, 0, 0)), hat);
      head.Add(Primitives::Torus(0.22f, 0.045f, 12, 5), Place(Vec3(0, 0.22f, 0.09f), Vec3(80, 0, 0)), trim);
      break;
    case Headwear::kHalo:
      head.Add(Primitives::Sphere(0.24f, 10, 6), Place(Vec3(0, 0.25f, -0.04f)), hat);
      head.Add(Primitives::Box(Vec3(0.36f, 0.5f, 0.12f)), Place(Vec3(0, 0.05f, -0.2f), Vec3(8, 0, 0)), hat);
      head.Add(Primitives::Torus(0.3f, 0.04f, 16, 4), Place(Vec3(0, 0.66f, -0.12f), Vec3(-20, 0, 0)), trim);
      break;
    case Headwear::kCrown:
      head.Add(Primitives::Sphere(0.235f, 10, 6), Place(Vec3(0, 0.25f, -0.04f)),
               Shade(look.hasBeard ? look.beard : hat, 0.9f));
      head.Add(Primitives::Cylinder(0.23f, 0.12f, 10), Place(Vec3(0, 0.42f, -0.02f)), hat);
      for (int i = 0; i < 5; ++i) {
        // Five points at 72 degree steps make the full circle. Point 0 is straight ahead at x 0, z
        // 0.18; point 1 is at about x 0.19, z 0.04. The -0.02 in z matches the centre of the band
        // below.
        const float a = static_cast<float>(i) * 72.0f * engine::kDegToRad;
        head.Add(Primitives::Cone(0.06f, 0.2f, 5),
                 Place(Vec3(0.2f * std::sin(a), 0.57f, 0.2f * std::cos(a) - 0.02f)), hat);
      }
      head.Add(Primitives::Sphere(0.045f, 5, 3), Place(Vec3(0, 0.43f, 0.22f)), look.accent);
      break;
  }
}

}  // namespace

CharacterModel BuildCharacterModel(const CharacterLook& look) {
  const float s = look.scale;
  const float w = look.robeWidth;
  const float h = look.height;
  CharacterModel m;
  const std::string base = look.name;

  // Pelvis: the robe as a tall cone from the floor to the chest, a chest over it, hem and belt.
  const float robeRadius = 0.44f * w;
  const float robeHeight = 1.55f * h;
  // Radius of the robe cone at height y, falling linearly from robeRadius at its base, y 0.04, to
  // zero at the tip. With width and height 1, the belt at 0.72 gets 0.44 × (1 - 0.68 / 1.55),
  // about 0.247, plus 0.01 to stand proud of the cloth.
  const auto radiusAt = [&](float y) { return robeRadius * (1.0f - (y - 0.04f) / robeHeight); };
  PartList pelvis(s);
  pelvis.Add(Primitives::Cone(robeRadius, robeHeight, 10), Place(Vec3(0, 0.04f + robeHeight * 0.5f, 0)),
             look.robe);
  pelvis.Add(Primitives::Torus(robeRadius * 0.98f, 0.045f, 12, 4), Place(Vec3(0, 0.07f, 0)), look.trim);
  const float beltY = 0.72f * h;
  pelvis.Add(Primitives::Torus(radiusAt(beltY) + 0.01f, 0.04f, 12, 4), Place(Vec3(0, beltY, 0)), look.trim);
  // The collar, brooch, cape yoke, shoulder pads, head, arms and topHeight are all placed from
  // this height, so changing it moves them together.
  const float chestY = 1.02f * h;
  pelvis.Add(Primitives::Sphere(0.24f, 10, 6),
             Place(Vec3(0, chestY, 0), Vec3(0), Vec3(1.15f * w, 1.1f, 0.85f)), look.robe);
  // A collar in the trim colour and a brooch in front.
  pelvis.Add(Primitives::Torus(0.15f, 0.045f, 10, 4), Place(Vec3(0, chestY + 0.2f, 0)), look.trim);
  pelvis.Add(Primitives::Box(Vec3(0.09f, 0.09f, 0.05f)), Place(Vec3(0, chestY + 0.05f, 0.2f), Vec3(0, 0, 45)),
             look.accent);
  // A front panel down the robe, so that the facing reads from above.
  pelvis.Add(Primitives::Box(Vec3(0.1f, 0.62f * h, 0.04f)),
             Place(Vec3(0, 0.4f * h, radiusAt(0.4f * h) * 0.95f),
                   Vec3(-std::atan(robeRadius / robeHeight) / engine::kDegToRad, 0, 0)),
             look.trim);
  if (look.hasCape) {
    // The 12 degree tilt brings the top edge forward to the shoulders and lets the hem trail
    // behind. At width and height 1 the top ends near y 1.17, z -0.16, where the second box,
    // centred at y 1.18, z -0.17, covers the join.
    pelvis.Add(Primitives::Box(Vec3(0.62f * w, 1.05f * h, 0.05f)),
               Place(Vec3(0, 0.66f * h, -0.27f * w), Vec3(12, 0, 0)), look.cape);
    pelvis.Add(Primitives::Box(Vec3(0.5f * w, 0.08f, 0.16f)), Place(Vec3(0, chestY + 0.16f, -0.17f)),
               look.cape);
  }
  if (look.shoulderPads) {
    for (float side : {1.0f, -1.0f}) {
      pelvis.Add(
          Primitives::Sphere(0.15f, 8, 4),
          Place(Vec3(0.26f * w * side, chestY + 0.13f, 0), Vec3(0, 0, -20 * side), Vec3(1.0f, 0.55f, 1.0f)),
          look.trim);
    }
  }
  m.pelvis = pelvis.Combine(base + ".pelvis");

  // Head: a round face with dark eyes and a nose pointing forward, then the headwear.
  PartList head(s);
  head.Add(Primitives::Sphere(0.22f, 10, 6), Place(Vec3(0, 0.2f, 0)), look.skin);
  for (float side : {1.0f, -1.0f}) {
    head.Add(Primitives::Box(Vec3(0.05f, 0.07f, 0.04f)), Place(Vec3(0.08f * side, 0.22f, 0.195f)), kEyeColor);
  }
  head.Add(Primitives::Cone(0.04f, 0.1f, 5), Place(Vec3(0, 0.16f, 0.23f), Vec3(90, 0, 0)),
           Shade(look.skin, 0.9f));
  if (look.hasBeard) {
    head.Add(Primitives::Cone(0.17f, 0.42f, 8), Place(Vec3(0, 0.0f, 0.1f), Vec3(180 - 15, 0, 0)), look.beard);
  }
  AddHeadwear(head, look);
  m.head = head.Combine(base + ".head");
  m.headPosition = Vec3(0, chestY + 0.18f, 0) * s;

  // Arms hang from the shoulders: a flared sleeve, a cuff and a hand.
  for (int side : {1, -1}) {
    // The origin is the shoulder, so everything hangs at negative y and a rotation of the arm
    // swings it from there. The hand's centre at -0.5 is repeated in handOffset below; change both
    // together.
    PartList arm(s);
    arm.Add(Primitives::Cylinder(0.075f, 0.3f, 8), Place(Vec3(0, -0.15f, 0)), look.robe);
    arm.Add(Primitives::Cone(0.12f, 0.26f, 8), Place(Vec3(0, -0.3f, 0), Vec3(180, 0, 0)), look.robe);
    arm.Add(Primitives::Torus(0.11f, 0.03f, 10, 4), Place(Vec3(0, -0.43f, 0)), look.trim);
    arm.Add(Primitives::Sphere(0.08f, 8, 5), Place(Vec3(0, -0.5f, 0)), look.skin);
    (side > 0 ? m.armR : m.armL) = arm.Combine(base + (side > 0 ? ".armR" : ".armL"));
  }
  m.armRPosition = Vec3(0.27f * w, chestY + 0.1f, 0) * s;
  m.armLPosition = Vec3(-0.27f * w, chestY + 0.1f, 0) * s;
  m.handOffset = Vec3(0, -0.5f, 0) * s;

  // Feet peek out in front of the hem.
  for (int side : {1, -1}) {
    // The box is 0.08 high and centred at y 0.04, which puts the sole at the foot's origin on the
    // floor.
    PartList foot(s);
    foot.Add(Primitives::Box(Vec3(0.13f, 0.08f, 0.24f)), Place(Vec3(0, 0.04f, 0.06f)),
             Shade(look.trim, 0.45f));
    (side > 0 ? m.footR : m.footL) = foot.Combine(base + (side > 0 ? ".footR" : ".footL"));
  }
  m.footRPosition = Vec3(0.14f * w, 0, 0.2f * w) * s;
  m.footLPosition = Vec3(-0.14f * w, 0, 0.2f * w) * s;
  // A fixed 0.9 above the head's origin, whatever the headwear, and not measured from the mesh:
  // 1.02 + 0.18 + 0.9 = 2.1 at scale and height 1.
  m.topHeight = (chestY + 0.18f + 0.9f) * s;
  return m;
}

}  // namespace content
