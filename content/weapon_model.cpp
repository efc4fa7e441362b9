#include "content/weapon_model.h"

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

// Primitives stand along y; weapons lie along z. Turning by +90° about x takes +y to +z.
constexpr float kAlongZ = 90.0f;

// A rod along z from z0 to z1.
void Rod(PartList& parts, float radius, float z0, float z1, const Vec4& color, int segments = 6) {
  parts.Add(Primitives::Cylinder(radius, z1 - z0, segments),
            Place(Vec3(0, 0, (z0 + z1) * 0.5f), Vec3(kAlongZ, 0, 0)), color);
}

// Prongs round the axis at height z, leaning outward, cradling whatever sits above them.
void Prongs(PartList& parts, int count, float ring, float z, float length, float lean, const Vec4& color) {
  for (int i = 0; i < count; ++i) {
    const float a = (static_cast<float>(i) + 0.5f) * 360.0f / static_cast<float>(count);
    const float r = a * engine::kDegToRad;
    // Lean away from the axis: tilt the cone (standing along z) toward its own radial direction.
    parts.Add(Primitives::Cone(0.03f, length, 5),
              Place(Vec3(ring * std::cos(r), ring * std::sin(r), z + length * 0.5f), Vec3(0, 0, a - 90.0f)) *
                  Place(Vec3(0), Vec3(kAlongZ - lean, 0, 0)),
              color);
  }
}

}  // namespace

WeaponModel BuildWeaponModel(const WeaponLook& look) {
  const float L = look.length;
  const float k = look.headSize;
  PartList body(1.0f);
  PartList glow(1.0f);
  float top = 0.0f;
  switch (look.kind) {
    case WeaponKind::kStaff:
    case WeaponKind::kWingedStaff: {
      const float z1 = 0.68f * L;
      Rod(body, 0.035f, -0.32f * L, z1, look.shaft);
      body.Add(Primitives::Torus(0.045f, 0.02f, 8, 4), Place(Vec3(0, 0, 0.12f), Vec3(kAlongZ, 0, 0)),
               look.head);
      body.Add(Primitives::Sphere(0.06f * k, 7, 4), Place(Vec3(0, 0, z1)), look.head);
      Prongs(body, 3, 0.04f * k, z1, 0.2f * k, 28.0f, look.head);
      glow.Add(Primitives::Sphere(0.085f * k, 6, 4), Place(Vec3(0, 0, z1 + 0.13f * k)), look.glow);
      if (look.kind == WeaponKind::kWingedStaff) {
        for (float side : {1.0f, -1.0f}) {
          for (int f = 0; f < 3; ++f) {
            const float ff = static_cast<float>(f);
            body.Add(Primitives::Box(Vec3(0.3f - 0.06f * ff, 0.025f, 0.07f)),
                     Place(Vec3(side * (0.14f - 0.02f * ff), 0, z1 - 0.02f - 0.07f * ff), Vec3(0, 0, 0)) *
                         Place(Vec3(0), Vec3(0, side * (35.0f + 14.0f * ff), 0)),
                     f == 0 ? look.head : Shade(look.head, 1.0f - 0.12f * ff));
          }
        }
      }
      top = z1 + 0.22f * k;
      break;
    }
    case WeaponKind::kWand: {
      Rod(body, 0.045f, -0.12f * L, 0.25f * L, look.head);
      Rod(body, 0.03f, 0.25f * L, 0.85f * L, look.shaft);
      body.Add(Primitives::Torus(0.035f, 0.012f, 8, 3), Place(Vec3(0, 0, 0.25f * L), Vec3(kAlongZ, 0, 0)),
               look.head);
      const float tip = 0.85f * L + 0.05f;
      glow.Add(Primitives::Sphere(0.05f * k, 5, 3), Place(Vec3(0, 0, tip)), look.glow);
      for (int i = 0; i < 3; ++i) {
        glow.Add(Primitives::Box(Vec3(0.16f * k, 0.018f, 0.018f)),
                 Place(Vec3(0, 0, tip), Vec3(0, 0, 60.0f * static_cast<float>(i))), look.glow);
      }
      top = tip + 0.08f;
      break;
    }
    case WeaponKind::kTome: {
      // Held by its spine at the side of the hand; the book stands up, its covers facing sideways.
      const Vec3 size(0.09f, 0.34f, 0.44f * L / 0.5f);
      const Vec3 centre(0.06f, 0.0f, 0.1f);
      body.Add(Primitives::Box(size), Place(centre), look.shaft);
      body.Add(Primitives::Box(Vec3(size.x * 0.8f, size.y * 0.92f, size.z * 0.94f)),
               Place(centre + Vec3(0, 0.02f, 0)), Vec4(0.95f, 0.9f, 0.78f, 1.0f));
      body.Add(Primitives::Box(Vec3(size.x * 1.1f, 0.05f, size.z * 1.02f)),
               Place(centre + Vec3(0, size.y * 0.5f, 0)), look.head);
      glow.Add(Primitives::Box(Vec3(0.02f, 0.12f * k, 0.12f * k)),
               Place(centre + Vec3(size.x * 0.5f, 0, 0), Vec3(45, 0, 0)), look.glow);
      glow.Add(Primitives::Box(Vec3(0.02f, 0.12f * k, 0.12f * k)),
               Place(centre - Vec3(size.x * 0.5f, 0, 0), Vec3(45, 0, 0)), look.glow);
      top = centre.z + size.z * 0.5f;
      break;
    }
    case WeaponKind::kOrb: {
      Rod(body, 0.03f, -0.08f, 0.14f, look.shaft);
      Prongs(body, 4, 0.03f, 0.12f, 0.16f, 38.0f, look.shaft);
      const float z = 0.18f + 0.14f * k;
      glow.Add(Primitives::Sphere(0.14f * k, 10, 6), Place(Vec3(0, 0, z)), look.glow);
      body.Add(Primitives::Torus(0.17f * k, 0.018f, 16, 4), Place(Vec3(0, 0, z), Vec3(70, 0, 25)), look.head);
      body.Add(Primitives::Torus(0.17f * k, 0.018f, 16, 4), Place(Vec3(0, 0, z), Vec3(-20, 60, 0)),
               look.head);
      top = z + 0.17f * k;
      break;
    }
    case WeaponKind::kCenser: {
      const float z1 = 0.72f * L;
      Rod(body, 0.028f, -0.2f * L, z1, look.shaft);
      const float c = z1 + 0.12f * k;
      body.Add(Primitives::Cylinder(0.13f * k, 0.03f, 10),
               Place(Vec3(0, 0, c - 0.1f * k), Vec3(kAlongZ, 0, 0)), look.head);
      body.Add(Primitives::Cone(0.13f * k, 0.12f * k, 10),
               Place(Vec3(0, 0, c + 0.15f * k), Vec3(kAlongZ, 0, 0)), look.head);
      for (int i = 0; i < 4; ++i) {
        const float a = (static_cast<float>(i) * 90.0f + 45.0f) * engine::kDegToRad;
        body.Add(Primitives::Box(Vec3(0.025f, 0.025f, 0.2f * k)),
                 Place(Vec3(0.12f * k * std::cos(a), 0.12f * k * std::sin(a), c)), look.head);
      }
      glow.Add(Primitives::Sphere(0.09f * k, 7, 4), Place(Vec3(0, 0, c)), look.glow);
      body.Add(Primitives::Sphere(0.035f, 5, 3), Place(Vec3(0, 0, c + 0.23f * k)), look.shaft);
      top = c + 0.26f * k;
      break;
    }
    case WeaponKind::kSceptre:
    case WeaponKind::kTwinSceptre: {
      const float z1 = 0.72f * L;
      Rod(body, 0.03f, -0.22f * L, z1, look.shaft);
      body.Add(Primitives::Sphere(0.045f, 6, 3), Place(Vec3(0, 0, -0.22f * L)), look.head);
      body.Add(Primitives::Torus(0.07f * k, 0.02f, 10, 4), Place(Vec3(0, 0, z1), Vec3(kAlongZ, 0, 0)),
               look.head);
      if (look.kind == WeaponKind::kSceptre) {
        Prongs(body, 5, 0.06f * k, z1, 0.14f * k, 20.0f, look.head);
        glow.Add(Primitives::Sphere(0.08f * k, 4, 2),
                 Place(Vec3(0, 0, z1 + 0.12f * k), Vec3(0), Vec3(1, 1, 1.4f)), look.glow);
        top = z1 + 0.24f * k;
      } else {
        // Two prongs fork sideways, each holding a flame.
        for (float side : {1.0f, -1.0f}) {
          body.Add(Primitives::Cylinder(0.022f, 0.3f * k, 6),
                   Place(Vec3(side * 0.06f * k, 0, z1 + 0.13f * k), Vec3(kAlongZ, 0, 0)) *
                       Place(Vec3(0), Vec3(0, 0, side * 28.0f)),
                   look.head);
          glow.Add(Primitives::Cone(0.055f * k, 0.2f * k, 6),
                   Place(Vec3(side * 0.13f * k, 0, z1 + 0.36f * k), Vec3(kAlongZ, 0, 0)), look.glow);
          glow.Add(Primitives::Sphere(0.05f * k, 6, 3), Place(Vec3(side * 0.13f * k, 0, z1 + 0.28f * k)),
                   look.glow);
        }
        top = z1 + 0.46f * k;
      }
      break;
    }
    case WeaponKind::kHeart: {
      Rod(body, 0.032f, -0.1f, 0.12f, look.shaft);
      body.Add(Primitives::Sphere(0.05f, 6, 3), Place(Vec3(0, 0, -0.1f)), look.shaft);
      Prongs(body, 4, 0.04f, 0.1f, 0.26f * k, 30.0f, look.shaft);
      const float z = 0.14f + 0.16f * k;
      glow.Add(Primitives::Sphere(0.15f * k, 4, 2), Place(Vec3(0, 0, z), Vec3(0, 45, 0), Vec3(1, 1, 1.35f)),
               look.glow);
      body.Add(Primitives::Sphere(0.09f * k, 4, 2),
               Place(Vec3(0, 0, z + 0.02f), Vec3(0, 45, 0), Vec3(1.25f, 1.25f, 1.5f)), look.head);
      top = z + 0.2f * k;
      break;
    }
  }
  WeaponModel model;
  model.body = body.Combine("Weapon." + look.name + ".body");
  model.glow = glow.Empty() ? nullptr : glow.Combine("Weapon." + look.name + ".glow");
  model.topDistance = top;
  return model;
}

}  // namespace content
