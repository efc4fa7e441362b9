#include "content/weapon_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "content/model_parts.h"
#include "engine/render/primitives.h"

namespace content {

using engine::Mesh;
using engine::Primitives;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using model_parts::PartList;
using model_parts::Place;
using model_parts::Shade;

namespace {

// Primitives stand along y; weapons lie along z. Turning by +90° about x takes +y to +z.
constexpr float kAlongZ = 90.0f;
constexpr float kPi = 3.14159265f;
constexpr float kTau = 2.0f * kPi;

// A solid of revolution about z: `profile` runs from the bottom to the top as (radius, z); a first
// or last point of radius 0 closes that end. Flat faces, `segments` round.
std::shared_ptr<Mesh> Lathe(std::initializer_list<Vec2> profile, int segments) {
  const std::vector<Vec2> p(profile);
  auto m = std::make_shared<Mesh>("Lathe");
  const auto at = [](Vec2 rz, float a) { return Vec3(rz.x * std::cos(a), rz.x * std::sin(a), rz.y); };
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    const Vec2 a = p[i], b = p[i + 1];
    // The profile's outward normal: its tangent turned a quarter toward the outside.
    const Vec2 n(b.y - a.y, a.x - b.x);
    for (int s = 0; s < segments; ++s) {
      const float a0 = kTau * static_cast<float>(s) / static_cast<float>(segments);
      const float a1 = kTau * static_cast<float>(s + 1) / static_cast<float>(segments);
      const float mid = (a0 + a1) * 0.5f;
      const Vec3 outward(n.x * std::cos(mid), n.x * std::sin(mid), n.y);
      const Vec3 q[4] = {at(a, a0), at(a, a1), at(b, a1), at(b, a0)};
      for (const auto& tri : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
        Vec3 v0 = q[tri[0]], v1 = q[tri[1]], v2 = q[tri[2]];
        const Vec3 normal = glm::cross(v1 - v0, v2 - v0);
        if (glm::length(normal) < 1e-10f) continue;
        if (glm::dot(normal, outward) < 0.0f) std::swap(v1, v2);
        m->AddFlatTriangle(v0, v1, v2);
      }
    }
  }
  m->MarkChanged();
  return m;
}

// A rod along z from z0 to z1.
void Rod(PartList& parts, float radius, float z0, float z1, const Vec4& color, int segments = 7) {
  parts.Add(Primitives::Cylinder(radius, z1 - z0, segments),
            Place(Vec3(0, 0, (z0 + z1) * 0.5f), Vec3(kAlongZ, 0, 0)), color);
}

// A rod from `a` to `b`, with a knuckle at `b` so that chained rods bend without a gap.
void Limb(PartList& parts, const Vec3& a, const Vec3& b, float radius, const Vec4& color, int segments = 5) {
  const Vec3 d = b - a;
  const float length = glm::length(d);
  if (length < 1e-5f) return;
  const Vec3 dir = d / length;
  const Vec3 up(0, 1, 0);
  const Vec3 axis = glm::cross(up, dir);
  engine::Mat4 turn(1.0f);
  if (glm::length(axis) > 1e-6f) {
    turn = glm::rotate(engine::Mat4(1.0f), std::acos(std::clamp(glm::dot(up, dir), -1.0f, 1.0f)),
                       glm::normalize(axis));
  } else if (dir.y < 0.0f) {
    turn = glm::rotate(engine::Mat4(1.0f), kPi, Vec3(1, 0, 0));
  }
  parts.Add(Primitives::Cylinder(radius, length, segments), Place((a + b) * 0.5f) * turn, color);
  parts.Add(Primitives::Sphere(radius, segments, 3), Place(b), color);
}

// A bent limb through the given points.
void Curve(PartList& parts, std::initializer_list<Vec3> points, float radius, const Vec4& color) {
  const std::vector<Vec3> p(points);
  for (size_t i = 0; i + 1 < p.size(); ++i) Limb(parts, p[i], p[i + 1], radius, color);
}

// The point at `radius` and `height` on the spoke `i` of `count` round the axis.
Vec3 Spoke(int i, int count, float radius, float z, float turn = 0.0f) {
  const float a = (static_cast<float>(i) + turn) * kTau / static_cast<float>(count);
  return Vec3(radius * std::cos(a), radius * std::sin(a), z);
}

// Claws round the axis that rise from a collar at z, bow outward and curl in over what they hold.
void Claws(PartList& parts, int count, float z, float height, float bulge, float radius, const Vec4& color,
           float turn = 0.5f) {
  for (int i = 0; i < count; ++i) {
    Curve(parts,
          {Spoke(i, count, bulge * 0.35f, z, turn), Spoke(i, count, bulge, z + height * 0.4f, turn),
           Spoke(i, count, bulge * 0.9f, z + height * 0.8f, turn),
           Spoke(i, count, bulge * 0.45f, z + height, turn)},
          radius, color);
  }
}

// A faceted crystal standing along z: a bipyramid, `height` tall.
void Crystal(PartList& parts, const Vec3& at, float radius, float height, const Vec4& color, int sides = 6,
             const Vec3& euler = Vec3(0)) {
  parts.Add(Primitives::Sphere(radius, sides, 2),
            Place(at, euler) * Place(Vec3(0), Vec3(kAlongZ, 0, 0), Vec3(1, height / (2.0f * radius), 1)),
            color);
}

// The shaft every long weapon shares: a tapering pole with a capped foot, a wrapped grip round the
// hand (the origin) and a collar under the head at z1.
void Pole(PartList& parts, float z0, float z1, float radius, const Vec4& wood, const Vec4& metal) {
  parts.Add(Lathe({{0.0f, z0 - 0.05f},
                   {radius * 0.9f, z0 + 0.02f},
                   {radius * 1.05f, z0 + 0.25f * (z1 - z0)},
                   {radius * 0.92f, z0 + 0.6f * (z1 - z0)},
                   {radius * 0.85f, z1},
                   {0.0f, z1}},
                  7),
            Place(Vec3(0)), wood);
  // Foot ferrule and its point.
  parts.Add(
      Lathe(
          {{0.0f, z0 - 0.07f}, {radius * 1.15f, z0 + 0.01f}, {radius * 1.3f, z0 + 0.07f}, {0.0f, z0 + 0.08f}},
          7),
      Place(Vec3(0)), metal);
  // The grip: leather bands with a ring at each end.
  const Vec4 wrap = Shade(wood, 0.55f);
  for (int b = 0; b < 4; ++b)
    Rod(parts, radius * 1.25f, -0.09f + 0.055f * static_cast<float>(b),
        -0.06f + 0.055f * static_cast<float>(b), wrap);
  for (float z : {-0.12f, 0.15f})
    parts.Add(Primitives::Torus(radius * 1.25f, radius * 0.35f, 8, 4),
              Place(Vec3(0, 0, z), Vec3(kAlongZ, 0, 0)), metal);
  // Collar: a flared socket for the head.
  parts.Add(Lathe({{radius * 0.9f, z1 - 0.12f},
                   {radius * 1.5f, z1 - 0.08f},
                   {radius * 1.25f, z1 - 0.03f},
                   {radius * 2.1f, z1 + 0.02f},
                   {0.0f, z1 + 0.03f}},
                  8),
            Place(Vec3(0)), metal);
}

// A flame standing along z at `at`: a round foot and a tall tip, as a fire in still air.
void Flame(PartList& parts, const Vec3& at, float size, const Vec4& color) {
  parts.Add(Lathe({{0.0f, -0.5f * size},
                   {0.55f * size, -0.3f * size},
                   {0.6f * size, 0.0f},
                   {0.35f * size, 0.6f * size},
                   {0.0f, 1.3f * size}},
                  6),
            Place(at), color);
}

void BuildStaff(PartList& body, PartList& glow, const WeaponLook& look, float& top) {
  const float L = look.length, k = look.headSize;
  const float z1 = 0.63f * L;
  Pole(body, -0.32f * L, z1, 0.04f, look.shaft, look.head);
  // Four claws hold a tall crystal; an ember hangs inside it.
  Claws(body, 4, z1 + 0.02f, 0.29f * k, 0.105f * k, 0.018f * k, look.head);
  const float c = z1 + 0.17f * k;
  Crystal(glow, Vec3(0, 0, c), 0.09f * k, 0.34f * k, look.glow, 6, Vec3(0, 0, 30));
  // Shards that drift round the head, as if the fire kept them aloft.
  for (int i = 0; i < 3; ++i)
    Crystal(glow, Spoke(i, 3, 0.2f * k, c + 0.06f * k * static_cast<float>(i % 2), 0.25f), 0.03f * k,
            0.09f * k, Shade(look.glow, 0.9f), 4, Vec3(20, 0, 40.0f * static_cast<float>(i)));
  top = c + 0.18f * k;
}

void BuildRockStaff(PartList& body, PartList& glow, const WeaponLook& look, float& top) {
  const float L = look.length, k = look.headSize;
  const float z1 = 0.63f * L;
  Pole(body, -0.32f * L, z1, 0.042f, look.shaft, look.head);
  // A lump of volcanic rock split open by the fire inside: lit chunks round a glowing core, with
  // the light showing in the cracks between them.
  const Vec3 c(0, 0, z1 + 0.17f * k);
  glow.Add(Primitives::Sphere(0.125f * k, 6, 4), Place(c), look.glow);
  const struct {
    Vec3 at;  // from the core, in units of k
    Vec3 euler;
    Vec3 size;
  } chunks[] = {
      {Vec3(0.07f, 0.03f, 0.05f), Vec3(20, 35, 10), Vec3(0.11f, 0.1f, 0.12f)},
      {Vec3(-0.06f, 0.05f, 0.04f), Vec3(-15, 70, 25), Vec3(0.1f, 0.12f, 0.1f)},
      {Vec3(0.0f, -0.08f, 0.03f), Vec3(30, 10, -20), Vec3(0.12f, 0.09f, 0.11f)},
      {Vec3(0.02f, 0.01f, -0.07f), Vec3(45, 45, 0), Vec3(0.12f, 0.12f, 0.08f)},
      {Vec3(-0.04f, -0.03f, 0.1f), Vec3(10, -30, 40), Vec3(0.08f, 0.09f, 0.1f)},
      {Vec3(0.06f, -0.05f, -0.02f), Vec3(-35, 20, 15), Vec3(0.09f, 0.08f, 0.09f)},
  };
  for (const auto& chunk : chunks)
    body.Add(Primitives::Sphere(0.5f, 5, 3),
             Place(c + chunk.at * (1.25f * k), chunk.euler, chunk.size * (1.35f * k)), look.head);
  // Two iron bands hold the rock to the pole.
  for (int i = 0; i < 2; ++i)
    Curve(body,
          {Vec3(0, 0, z1), Spoke(i, 2, 0.13f * k, c.z - 0.02f * k, 0.25f),
           Spoke(i, 2, 0.08f * k, c.z + 0.15f * k, 0.25f)},
          0.014f * k, Shade(look.shaft, 1.4f));
  // Sparks thrown off the top.
  for (int i = 0; i < 3; ++i)
    Crystal(glow, Spoke(i, 3, 0.1f * k, c.z + (0.19f + 0.035f * static_cast<float>(i)) * k, 0.1f), 0.02f * k,
            0.05f * k, look.glow, 4, Vec3(15, 0, 60.0f * static_cast<float>(i)));
  top = c.z + 0.26f * k;
}

void BuildWingedStaff(PartList& body, PartList& glow, const WeaponLook& look, float& top) {
  const float L = look.length, k = look.headSize;
  const float z1 = 0.57f * L;
  Pole(body, -0.32f * L, z1, 0.04f, look.shaft, look.head);
  // A firebird's head: a round crown with a beak-like crest, and its ember held above.
  const Vec3 crown(0, 0, z1 + 0.06f);
  body.Add(Primitives::Sphere(0.09f * k, 8, 5), Place(crown, Vec3(0), Vec3(1, 1, 0.85f)), look.head);
  Crystal(glow, crown + Vec3(0, 0, 0.2f * k), 0.085f * k, 0.28f * k, look.glow, 6);
  Claws(body, 3, z1 + 0.08f, 0.24f * k, 0.085f * k, 0.016f * k, look.head, 0.0f);
  // Two wings of three feathers each, swept up and out; the longest nearest the crown.
  for (float side : {1.0f, -1.0f}) {
    for (int f = 0; f < 4; ++f) {
      const float ff = static_cast<float>(f);
      const float len = (0.5f - 0.08f * ff) * k;
      const float sweep = 30.0f + 17.0f * ff;  // degrees up from the horizontal
      const Vec3 root = crown + Vec3(side * 0.05f * k, 0, -0.02f - 0.045f * ff);
      const float r = sweep * engine::kDegToRad;
      const Vec3 dir(side * std::cos(r), 0, std::sin(r));
      const Vec4 color = f % 2 == 0 ? look.head : Shade(look.head, 0.82f);
      body.Add(Primitives::Sphere(0.5f, 6, 3),
               Place(root + dir * (len * 0.5f), Vec3(0, side * (90.0f - sweep), 0)) *
                   Place(Vec3(0), Vec3(0), Vec3(0.1f * k, 0.026f, len)),
               color);
      // A glowing tip on the outer feathers.
      if (f < 2)
        Crystal(glow, root + dir * (len * 0.98f), 0.026f * k, 0.09f * k, look.glow, 4,
                Vec3(0, side * (90.0f - sweep), 0));
    }
    // A tail feather hanging under the wing.
    body.Add(Primitives::Sphere(0.5f, 6, 3),
             Place(crown + Vec3(side * 0.07f * k, 0, -0.2f * k), Vec3(0, side * -15.0f, 0)) *
                 Place(Vec3(0), Vec3(0), Vec3(0.07f * k, 0.024f, 0.34f * k)),
             Shade(look.head, 0.7f));
  }
  top = crown.z + 0.36f * k;
}

void BuildWand(PartList& body, PartList& glow, const WeaponLook& look, float& top) {
  const float L = look.length, k = look.headSize;
  // A turned handle with a pommel, a guard ring and a long tapering shaft.
  body.Add(Lathe({{0.0f, -0.2f * L},
                  {0.04f, -0.19f * L},
                  {0.05f, -0.16f * L},
                  {0.032f, -0.13f * L},
                  {0.04f, 0.0f},
                  {0.036f, 0.15f * L},
                  {0.05f, 0.2f * L},
                  {0.0f, 0.21f * L}},
                 7),
           Place(Vec3(0)), look.head);
  body.Add(
      Lathe(
          {{0.0f, 0.2f * L}, {0.034f, 0.2f * L}, {0.025f, 0.6f * L}, {0.016f, 0.86f * L}, {0.0f, 0.87f * L}},
          6),
      Place(Vec3(0)), look.shaft);
  for (float z : {0.3f, 0.45f})
    body.Add(Primitives::Torus(0.027f - 0.01f * z, 0.008f, 8, 3),
             Place(Vec3(0, 0, z * L), Vec3(kAlongZ, 0, 0)), look.head);
  body.Add(Primitives::Sphere(0.045f, 6, 3), Place(Vec3(0, 0, -0.2f * L)), Shade(look.head, 0.8f));
  // A star at the tip: a bright core and four rays.
  const float tip = 0.87f * L + 0.04f * k;
  glow.Add(Primitives::Sphere(0.05f * k, 6, 3), Place(Vec3(0, 0, tip)), look.glow);
  for (int i = 0; i < 4; ++i) {
    const float a = 90.0f * static_cast<float>(i) + 45.0f;
    glow.Add(Primitives::Cone(0.03f * k, 0.15f * k, 4),
             Place(Vec3(0, 0, tip), Vec3(0, a, 0)) * Place(Vec3(0, 0, 0.07f * k), Vec3(kAlongZ, 0, 0)),
             look.glow);
  }
  glow.Add(Primitives::Cone(0.028f * k, 0.18f * k, 4),
           Place(Vec3(0, 0, tip + 0.09f * k), Vec3(kAlongZ, 0, 0)), look.glow);
  top = tip + 0.18f * k;
}

void BuildTome(PartList& body, PartList& glow, const WeaponLook& look, float& top) {
  const float L = look.length, k = look.headSize;
  // Held by its spine at the side of the hand; the book stands up, its covers facing sideways
  // (±x), the spine toward −y, the fore-edge toward +y.
  const float height = 0.48f * L / 0.5f, width = 0.36f, thick = 0.15f;
  const Vec3 centre(0.07f, 0.0f, 0.1f);
  const Vec4 cover = look.shaft, metal = look.head, paper(0.93f, 0.87f, 0.72f, 1.0f);
  const float board = 0.022f;
  for (float side : {1.0f, -1.0f})
    body.Add(Primitives::Box(Vec3(board, width, height)),
             Place(centre + Vec3(side * (thick - board) * 0.5f, 0, 0)), cover);
  // The pages, set in from the covers, with lines on the fore-edge.
  body.Add(Primitives::Box(Vec3(thick - 2.0f * board, width - 0.03f, height - 0.03f)),
           Place(centre + Vec3(0, 0.01f, 0)), paper);
  for (int i = -2; i <= 2; ++i)
    body.Add(Primitives::Box(Vec3(0.006f, 0.004f, height - 0.05f)),
             Place(centre + Vec3(0.02f * static_cast<float>(i), width * 0.5f - 0.004f, 0)),
             Shade(paper, 0.8f));
  // A rounded spine with raised bands.
  body.Add(Primitives::Cylinder(thick * 0.5f, height, 8),
           Place(centre + Vec3(0, -width * 0.5f + 0.01f, 0), Vec3(kAlongZ, 0, 0), Vec3(1, 1, 0.5f)), cover);
  for (int b = -1; b <= 1; ++b)
    body.Add(Primitives::Cylinder(thick * 0.5f + 0.01f, 0.025f, 8),
             Place(centre + Vec3(0, -width * 0.5f + 0.01f, height * 0.3f * static_cast<float>(b)),
                   Vec3(kAlongZ, 0, 0), Vec3(1, 1, 0.5f)),
             metal);
  // Metal corners on the fore-edge (a square with a point turned out of it) and a clasp between them.
  for (float vz : {1.0f, -1.0f}) {
    for (const float turn : {0.0f, 45.0f}) {
      body.Add(Primitives::Box(Vec3(thick + 0.012f, 0.07f, 0.07f)),
               Place(centre + Vec3(0, width * 0.5f - 0.03f, vz * (height * 0.5f - 0.03f)), Vec3(turn, 0, 0)),
               metal);
    }
  }
  body.Add(Primitives::Box(Vec3(thick + 0.02f, 0.05f, 0.06f)),
           Place(centre + Vec3(0, width * 0.5f + 0.005f, 0)), metal);
  // On each cover: a ring of metal round a glowing sigil.
  for (float side : {1.0f, -1.0f}) {
    const Vec3 face = centre + Vec3(side * thick * 0.5f, 0.02f, 0.01f);
    body.Add(Primitives::Torus(0.085f * k, 0.012f, 12, 4), Place(face, Vec3(0, 0, 90)), metal);
    glow.Add(Primitives::Sphere(0.06f * k, 4, 2),
             Place(face, Vec3(0, 0, 0)) * Place(Vec3(0), Vec3(0), Vec3(0.35f, 1.0f, 1.25f)), look.glow);
    for (int i = 0; i < 4; ++i) {
      glow.Add(Primitives::Box(Vec3(0.012f, 0.02f, 0.02f)),
               Place(face + Vec3(0, 0.085f * k * std::cos(i * kTau / 4), 0.085f * k * std::sin(i * kTau / 4)),
                     Vec3(45, 0, 0)),
               look.glow);
    }
  }
  // A ribbon marker hanging out of the pages below.
  body.Add(Primitives::Box(Vec3(0.008f, 0.03f, 0.14f)),
           Place(centre + Vec3(0.0f, 0.05f, -height * 0.5f - 0.06f), Vec3(0, 0, 0)), Shade(look.glow, 0.75f));
  top = centre.z + height * 0.5f;
}

void BuildOrb(PartList& body, PartList& glow, const WeaponLook& look, float& top) {
  const float k = look.headSize;
  // A short handle whose claws cradle a large glowing orb, ringed by two orbits with moons.
  body.Add(Lathe({{0.0f, -0.14f},
                  {0.045f, -0.13f},
                  {0.05f, -0.09f},
                  {0.032f, -0.06f},
                  {0.036f, 0.06f},
                  {0.06f, 0.11f},
                  {0.0f, 0.13f}},
                 8),
           Place(Vec3(0)), look.shaft);
  const float z = 0.16f + 0.16f * k;
  Claws(body, 4, 0.1f, 0.27f * k, 0.14f * k, 0.016f * k, look.shaft);
  // The orb itself is lit, so that its facets show its roundness; sparks of its fire circle it.
  body.Add(Primitives::Sphere(0.15f * k, 10, 7), Place(Vec3(0, 0, z)), look.glow);
  glow.Add(Primitives::Torus(0.15f * k, 0.018f * k, 20, 4), Place(Vec3(0, 0, z), Vec3(20, 0, -15)),
           look.glow);
  const struct {
    Vec3 euler;
    float moon;
  } orbits[] = {{Vec3(70, 0, 25), 0.6f}, {Vec3(-25, 55, 0), 2.7f}};
  for (const auto& o : orbits) {
    body.Add(Primitives::Torus(0.21f * k, 0.012f, 20, 4), Place(Vec3(0, 0, z), o.euler), look.head);
    const Vec3 moon(0.21f * k * std::sin(o.moon), 0, 0.21f * k * std::cos(o.moon));
    glow.Add(Primitives::Sphere(0.032f * k, 6, 3), Place(Vec3(0, 0, z), o.euler) * Place(moon), look.glow);
  }
  top = z + 0.22f * k;
}

void BuildCenser(PartList& body, PartList& glow, const WeaponLook& look, float& top) {
  const float L = look.length, k = look.headSize;
  const float z1 = 0.78f * L;
  Pole(body, -0.22f * L, z1, 0.032f, look.shaft, look.head);
  // A crook bends over at the top; the censer hangs from its end on a short chain.
  const Vec3 hookEnd(0.2f * k, 0, z1 + 0.12f * k);
  Curve(body,
        {Vec3(0, 0, z1), Vec3(0.02f, 0, z1 + 0.14f * k), Vec3(0.1f * k, 0, z1 + 0.22f * k),
         Vec3(0.18f * k, 0, z1 + 0.2f * k), hookEnd},
        0.022f, look.head);
  const float link = 0.05f * k;
  for (int i = 0; i < 3; ++i) {
    body.Add(Primitives::Torus(link * 0.4f, 0.008f, 8, 3),
             Place(hookEnd - Vec3(0, 0, link * (0.6f + 0.8f * static_cast<float>(i))),
                   Vec3(0, i % 2 == 0 ? 0.0f : 90.0f, 90.0f)),
             look.head);
  }
  // The censer: a bowl, a cage of bars round the ember, and a domed lid with a finial.
  const Vec3 c = hookEnd - Vec3(0, 0, link * 2.4f + 0.16f * k);
  body.Add(Lathe({{0.0f, -0.16f * k},
                  {0.05f * k, -0.15f * k},
                  {0.12f * k, -0.09f * k},
                  {0.13f * k, -0.05f * k},
                  {0.0f, -0.05f * k}},
                 10),
           Place(c), look.head);
  body.Add(
      Lathe({{0.13f * k, 0.07f * k}, {0.11f * k, 0.11f * k}, {0.05f * k, 0.15f * k}, {0.0f, 0.16f * k}}, 10),
      Place(c), look.head);
  body.Add(Primitives::Sphere(0.022f * k, 6, 3), Place(c + Vec3(0, 0, 0.17f * k)), Shade(look.head, 0.8f));
  for (int i = 0; i < 6; ++i)
    Limb(body, Spoke(i, 6, 0.12f * k, -0.06f * k) + c, Spoke(i, 6, 0.12f * k, 0.08f * k) + c, 0.01f * k,
         look.head);
  glow.Add(Primitives::Sphere(0.085f * k, 7, 4), Place(c + Vec3(0, 0, 0.01f * k)), look.glow);
  top = z1 + 0.24f * k;
}

void BuildSceptre(PartList& body, PartList& glow, const WeaponLook& look, float& top, bool twin) {
  const float L = look.length, k = look.headSize;
  const float z1 = 0.7f * L;
  Pole(body, -0.22f * L, z1, 0.034f, look.shaft, look.head);
  body.Add(Primitives::Sphere(0.05f, 7, 4), Place(Vec3(0, 0, -0.22f * L)), look.head);
  if (!twin) {
    Claws(body, 5, z1 + 0.02f, 0.2f * k, 0.08f * k, 0.013f * k, look.head);
    Crystal(glow, Vec3(0, 0, z1 + 0.13f * k), 0.07f * k, 0.24f * k, look.glow, 5);
    top = z1 + 0.26f * k;
    return;
  }
  // Two arms fork sideways and turn up, each holding a flame in a cup; a gem sits in the fork.
  for (float side : {1.0f, -1.0f}) {
    const Vec3 cup(side * 0.16f * k, 0, z1 + 0.27f * k);
    Curve(body,
          {Vec3(0, 0, z1 + 0.02f), Vec3(side * 0.09f * k, 0, z1 + 0.07f * k),
           Vec3(side * 0.155f * k, 0, z1 + 0.15f * k), cup - Vec3(0, 0, 0.02f)},
          0.02f * k, look.head);
    body.Add(
        Lathe({{0.0f, -0.03f * k}, {0.045f * k, -0.01f * k}, {0.055f * k, 0.03f * k}, {0.0f, 0.02f * k}}, 7),
        Place(cup), look.head);
    Flame(glow, cup + Vec3(0, 0, 0.06f * k), 0.075f * k, look.glow);
  }
  Crystal(glow, Vec3(0, 0, z1 + 0.09f * k), 0.035f * k, 0.1f * k, look.glow, 4);
  top = z1 + 0.45f * k;
}

void BuildHeart(PartList& body, PartList& glow, const WeaponLook& look, float& top) {
  const float k = look.headSize;
  // A short haft; four claws close round a glowing heart of magma, half crusted over with rock.
  body.Add(Lathe({{0.0f, -0.15f},
                  {0.05f, -0.14f},
                  {0.055f, -0.1f},
                  {0.034f, -0.07f},
                  {0.036f, 0.06f},
                  {0.06f, 0.1f},
                  {0.0f, 0.12f}},
                 8),
           Place(Vec3(0)), look.shaft);
  Claws(body, 3, 0.09f, 0.22f * k, 0.15f * k, 0.018f * k, look.shaft);
  const float z = 0.14f + 0.15f * k;
  // The heart faces ±y: two lobes above a point, flattened front to back, of dark red rock (lit,
  // so that its facets show its shape) split by glowing veins of magma.
  const float s = 0.1f * k;
  const Vec4 rock = look.head;
  for (float side : {1.0f, -1.0f})
    body.Add(Primitives::Sphere(s, 8, 5),
             Place(Vec3(side * 0.62f * s, 0, z + 0.45f * s), Vec3(0), Vec3(1, 0.8f, 1)), rock);
  body.Add(Primitives::Cone(1.35f * s, 1.6f * s, 8),
           Place(Vec3(0, 0, z - 0.35f * s), Vec3(-kAlongZ, 0, 0), Vec3(1, 1, 0.62f)), rock);
  // Veins: thin glowing slivers laid on both faces, branching down toward the point.
  const struct {
    Vec2 at;  // across (x) and up (z), in units of s, on the face
    float roll;
    float length;
  } veins[] = {{Vec2(-0.55f, 0.55f), 20.0f, 1.1f},  {Vec2(0.5f, 0.6f), -25.0f, 1.0f},
               {Vec2(0.0f, 0.05f), 0.0f, 1.3f},     {Vec2(-0.35f, -0.4f), 35.0f, 0.8f},
               {Vec2(0.35f, -0.45f), -35.0f, 0.8f}, {Vec2(0.0f, 0.85f), 90.0f, 0.6f}};
  for (float face : {1.0f, -1.0f}) {
    for (const auto& v : veins) {
      const float depth = 0.8f * s * (1.0f - 0.25f * v.at.x * v.at.x) - 0.01f;
      glow.Add(Primitives::Box(Vec3(0.09f * s, 0.12f * s, v.length * s)),
               Place(Vec3(v.at.x * s, face * depth, z + v.at.y * s), Vec3(0, v.roll, 0)), look.glow);
    }
  }
  // Veins of magma run up from the point into the claws.
  for (int i = 0; i < 4; ++i) Crystal(glow, Spoke(i, 4, 0.06f * k, 0.12f, 0.5f), 0.012f, 0.07f, look.glow, 4);
  top = z + 1.25f * s;
}

}  // namespace

WeaponModel BuildWeaponModel(const WeaponLook& look) {
  PartList body(1.0f);
  PartList glow(1.0f);
  float top = 0.0f;
  switch (look.kind) {
    case WeaponKind::kStaff:
      BuildStaff(body, glow, look, top);
      break;
    case WeaponKind::kWingedStaff:
      BuildWingedStaff(body, glow, look, top);
      break;
    case WeaponKind::kWand:
      BuildWand(body, glow, look, top);
      break;
    case WeaponKind::kTome:
      BuildTome(body, glow, look, top);
      break;
    case WeaponKind::kOrb:
      BuildOrb(body, glow, look, top);
      break;
    case WeaponKind::kCenser:
      BuildCenser(body, glow, look, top);
      break;
    case WeaponKind::kSceptre:
      BuildSceptre(body, glow, look, top, false);
      break;
    case WeaponKind::kTwinSceptre:
      BuildSceptre(body, glow, look, top, true);
      break;
    case WeaponKind::kHeart:
      BuildHeart(body, glow, look, top);
      break;
    case WeaponKind::kRockStaff:
      BuildRockStaff(body, glow, look, top);
      break;
  }
  WeaponModel model;
  model.body = body.Combine("Weapon." + look.name + ".body");
  model.glow = glow.Empty() ? nullptr : glow.Combine("Weapon." + look.name + ".glow");
  model.topDistance = top;
  return model;
}

}  // namespace content
