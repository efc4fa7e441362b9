#include "content/arena_scenery.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/arena_builder.h"
#include "content/arena_parts.h"
#include "content/effect_library.h"
#include "content/effect_templates.h"
#include "content/model_parts.h"
#include "decoration/mesh_combiner.h"
#include "decoration/move.h"
#include "decoration/pixel_water_controller.h"
#include "engine/core/authoring_error.h"
#include "engine/core/game_object.h"
#include "engine/core/number_text.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/point_light.h"
#include "engine/render/primitives.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "match/match_vocabulary.h"

namespace content {

namespace {

using arena_parts::Floor;
using arena_parts::kPi;
using arena_parts::kPoolKerb;
using arena_parts::MeshObject;
using arena_parts::PoolHalf;
using arena_parts::Shade;
using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::MeshPart;
using engine::Primitives;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::World;
using model_parts::Place;

// --- props, the pick-up's crystal ----------------------------------------------------------------

// A prop's mesh; a brazier's fire is its own effect (AddProps).
void AddDecoration(Mesh& mesh, const ArenaLayout& layout, const ArenaDecoration& d, engine::Random& random) {
  const Vec3 p = Floor(d.position);
  const float s = d.scale;
  switch (d.kind) {
    case DecorationKind::kBoulder:
      mesh.Append(*Primitives::Sphere(0.6f, 6, 4), Place(p + Vec3(0, 0.2f * s, 0), Vec3(0, d.yaw, 0), Vec3(s, 0.6f * s, 0.8f * s)),
                  Shade(layout.colors.rock, random.Range(0.85f, 1.05f)));
      break;
    case DecorationKind::kCrystal:
      for (int i = 0; i < 3; ++i) {
        const float tilt = (static_cast<float>(i) - 1.0f) * 22.0f;
        mesh.Append(*Primitives::Cone(0.18f * s, (0.9f - 0.2f * std::abs(static_cast<float>(i) - 1.0f)) * s, 5),
                    Place(p + Vec3(0, 0.35f * s, 0), Vec3(tilt, d.yaw + 120.0f * static_cast<float>(i), tilt * 0.5f)),
                    Vec4(0.95f, 0.45f, 0.2f, 1.0f));
      }
      break;
    case DecorationKind::kBrazier:
      mesh.Append(*Primitives::Cylinder(0.18f * s, 0.8f * s, 6), Place(p + Vec3(0, 0.4f * s, 0)), Vec4(0.25f, 0.22f, 0.24f, 1));
      mesh.Append(*Primitives::Cone(0.42f * s, 0.35f * s, 8), Place(p + Vec3(0, 0.9f * s, 0), Vec3(180, 0, 0)),
                  Vec4(0.3f, 0.26f, 0.25f, 1));
      mesh.Append(*Primitives::Sphere(0.25f * s, 6, 3), Place(p + Vec3(0, 1.0f * s, 0)), Vec4(1.0f, 0.6f, 0.2f, 1));
      break;
    case DecorationKind::kBones:
      for (int i = 0; i < 3; ++i) {
        mesh.Append(*Primitives::Capsule(0.06f * s, 0.7f * s, 5, 1),
                    Place(p + Vec3(random.Range(-0.3f, 0.3f), 0.06f, random.Range(-0.3f, 0.3f)),
                          Vec3(90, d.yaw + random.Range(0.0f, 180.0f), 0)),
                    Vec4(0.9f, 0.86f, 0.76f, 1));
      }
      mesh.Append(*Primitives::Sphere(0.16f * s, 6, 4), Place(p + Vec3(0.2f, 0.14f, 0.1f)), Vec4(0.92f, 0.88f, 0.78f, 1));
      break;
  }
}

// Turns and bobs a pick-up's crystal.
class PickupHover : public engine::Component {
 public:
  void OnFrame() override {
    const float t = Now();
    Object().transform.SetLocalPosition(Vec3(0, 1.05f + 0.12f * std::sin(t * 2.4f), 0));
    Object().transform.SetLocalEulerAngles(Vec3(0, std::fmod(t * 70.0f, 360.0f), 0));
  }
};

// --- scenery: pools of water, their stonework merged, and gliding decoration --------------------

// A lit part of a pool's stonework, its own placed object until the MeshCombiner merges it.
void StonePart(World& world, GameObject& parts, std::shared_ptr<Mesh> mesh, const Vec3& position,
               const Vec3& euler, const Vec3& scale, const Vec4& color) {
  GameObject& o = MeshObject(world, "Stone Part", parts, std::move(mesh), Material::Lit(color));
  o.transform.SetPosition(position);
  o.transform.SetEulerAngles(euler);
  o.transform.SetLocalScale(scale);
}
void StonePart(World& world, GameObject& parts, std::shared_ptr<Mesh> mesh, const Vec3& position,
               const Vec4& color) {
  StonePart(world, parts, std::move(mesh), position, Vec3(0.0f), Vec3(1.0f), color);
}

// A square pool sunk into the island: the basin below the floor, a kerb around it, a spout at its
// head, stepping stones and reeds; all of it merged through a MeshCombiner into one mesh, and the
// water's grid on top, shaded from the main camera's depth texture.
void AddPool(World& world, GameObject& scenery, const ArenaLayout& layout, const ArenaPool& pool, int index,
             engine::Random& random) {
  const std::string number = engine::IntToText(index);
  const float h = PoolHalf(pool), d = pool.depth, side = 2.0f * h;
  const Vec3 c = Floor(pool.position);
  GameObject& parts = world.CreateObject("Pool Stonework Parts " + number, &scenery);
  const Vec4 rock = layout.colors.rock;
  // The basin: a floor of wet dark stone and walls flush with the hole in the island's floor.
  StonePart(world, parts, Primitives::Box(Vec3(side + 0.4f, 0.1f, side + 0.4f)), c + Vec3(0, -d - 0.05f, 0),
            Vec4(0.12f, 0.17f, 0.2f, 1));
  for (const Vec2 n : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)}) {
    const Vec3 along = n.x != 0.0f ? Vec3(0.2f, d, side + 0.4f) : Vec3(side + 0.4f, d, 0.2f);
    StonePart(world, parts, Primitives::Box(along), c + Vec3(n.x * (h + 0.1f), -d * 0.5f, n.y * (h + 0.1f)),
              Shade(rock, 0.6f));
    // The kerb, in slabs of slightly different heights and shades.
    const int slabs = std::max(2, static_cast<int>((side + 2.0f * kPoolKerb) / 0.9f));
    const float slab = (side + 2.0f * kPoolKerb) / static_cast<float>(slabs);
    for (int k = 0; k < slabs; ++k) {
      const float t = -h - kPoolKerb + slab * (static_cast<float>(k) + 0.5f);
      const float height = random.Range(0.1f, 0.16f);
      const Vec3 at = n.x != 0.0f ? Vec3(n.x * (h + kPoolKerb * 0.5f), height * 0.5f - 0.02f, t)
                                  : Vec3(t, height * 0.5f - 0.02f, n.y * (h + kPoolKerb * 0.5f));
      const Vec3 size =
          n.x != 0.0f ? Vec3(kPoolKerb, height, slab - 0.04f) : Vec3(slab - 0.04f, height, kPoolKerb);
      StonePart(world, parts, Primitives::Box(size), c + at, Shade(rock, random.Range(1.05f, 1.25f)));
    }
  }
  // The spout at the far side: a squat column with a lip over the water.
  const Vec3 head = c + Vec3(0, 0, h + kPoolKerb * 0.5f);
  StonePart(world, parts, Primitives::Cylinder(0.22f, 0.55f, 6), head + Vec3(0, 0.27f, 0),
            Shade(rock, 0.95f));
  StonePart(world, parts, Primitives::Box(Vec3(0.14f, 0.08f, 0.45f)), head + Vec3(0, 0.42f, -0.3f),
            Shade(rock, 1.2f));
  StonePart(world, parts, Primitives::Sphere(0.16f, 6, 3), head + Vec3(0, 0.62f, 0),
            Vec4(0.45f, 0.7f, 0.72f, 1));
  // Stepping stones just breaking the surface, and reeds in two corners.
  for (int k = 0; k < 3; ++k) {
    const float t = (static_cast<float>(k) - 1.0f) * h * 0.55f;
    const Vec3 at =
        c + Vec3(t + random.Range(-0.1f, 0.1f), pool.level - 0.02f, -t * 0.4f + random.Range(-0.1f, 0.1f));
    StonePart(world, parts, Primitives::Sphere(0.3f, 6, 3), at, Vec3(0, random.Range(0.0f, 360.0f), 0),
              Vec3(1.0f, 0.35f, 0.85f), Shade(rock, 1.1f));
  }
  for (const Vec2 corner : {Vec2(-1, 1), Vec2(1, -1)}) {
    for (int k = 0; k < 5; ++k) {
      const Vec2 at =
          pool.position + corner * (h - 0.25f) + Vec2(random.Range(-0.2f, 0.2f), random.Range(-0.2f, 0.2f));
      const float tall = random.Range(0.45f, 0.8f);
      StonePart(world, parts, Primitives::Cone(0.05f, tall, 4), Floor(at, pool.level + tall * 0.5f),
                Vec3(random.Range(-12.f, 12.f), 0, random.Range(-12.f, 12.f)), Vec3(1.0f),
                Vec4(0.34f, 0.42f, 0.22f, 1));
    }
  }

  GameObject& stonework = world.CreateObject("Pool Stonework " + number, &scenery);
  stonework.AddComponent<engine::MeshRenderer>(nullptr, Material::Lit(Vec4(1.0f)));
  auto& combiner = stonework.AddComponent<MeshCombiner>();
  for (auto* part : parts.GetComponentsInChildren<engine::MeshRenderer>())
    combiner.meshArray.emplace_back(part);
  combiner.CombineMeshes();
  parts.SetActive(false);
  world.Remove(parts);

  auto water = std::make_shared<Material>();
  water->kind = engine::MaterialKind::kWater;
  water->blend = engine::BlendMode::kAlpha;
  water->shallowColor = pool.shallowColor;
  water->deepColor = pool.deepColor;
  water->depthFade = pool.depthFade;
  water->foamWidth = pool.foamWidth;
  water->pixelSize = pool.pixelSize;
  GameObject& surface = world.CreateObject("Pool Water " + number, &scenery);
  surface.transform.SetPosition(Floor(pool.position, pool.level));
  auto& controller = surface.AddComponent<PixelWaterController>();
  controller.resolution = pool.resolution;
  controller.scale = pool.scale;
  surface.AddComponent<engine::MeshRenderer>(
      PixelWaterController::CreateMesh(nullptr, controller.resolution, 10.0f * controller.scale,
                                       10.0f * controller.scale),
      water);
}

// The model of a glider, around its own origin.
std::shared_ptr<Mesh> GliderMesh(const ArenaLayout& layout, GliderKind kind, float s,
                                 engine::Random& random) {
  std::vector<MeshPart> parts;
  const Vec4 rock = layout.colors.rock;
  if (kind == GliderKind::kEmber) {
    parts.push_back({Primitives::Sphere(0.16f * s, 5, 3), Place(Vec3(0)), Vec4(1.0f, 0.78f, 0.3f, 1)});
    parts.push_back({Primitives::Sphere(0.09f * s, 4, 2), Place(Vec3(0.2f, 0.1f, -0.1f) * s),
                     Vec4(1.0f, 0.5f, 0.12f, 1)});
    parts.push_back({Primitives::Sphere(0.07f * s, 4, 2), Place(Vec3(-0.15f, -0.12f, 0.18f) * s),
                     Vec4(1.0f, 0.4f, 0.08f, 1)});
    return engine::CombineMeshes(parts, "Ember");
  }
  // A raft of basalt, glowing where the lava licks it.
  parts.push_back({Primitives::Sphere(1.0f, 7, 4),
                   Place(Vec3(0), Vec3(0, random.Range(0.f, 360.f), 0), Vec3(1.2f, 0.4f, 0.95f) * s),
                   Shade(rock, 0.55f)});
  parts.push_back({Primitives::Sphere(0.6f, 6, 3),
                   Place(Vec3(0.35f, 0.22f, -0.2f) * s, Vec3(0), Vec3(1.0f, 0.6f, 0.8f) * s),
                   Shade(rock, 0.75f)});
  parts.push_back({Primitives::Torus(1.0f, 0.08f, 10, 3),
                   Place(Vec3(0, 0.03f, 0) * s, Vec3(0), Vec3(1.15f, 1.0f, 0.92f) * s),
                   Vec4(1.0f, 0.5f, 0.15f, 1)});
  if (kind == GliderKind::kBanner) {
    const Vec4 iron(0.2f, 0.18f, 0.2f, 1), cloth(0.62f, 0.08f, 0.06f, 1), gold(0.95f, 0.68f, 0.2f, 1);
    parts.push_back(
        {Primitives::Cylinder(0.06f, 2.4f, 5), Place(Vec3(-0.3f, 1.3f, 0) * s, Vec3(0), Vec3(s)), iron});
    parts.push_back({Primitives::Box(Vec3(1.1f, 0.07f, 0.07f)),
                     Place(Vec3(0.22f, 2.35f, 0) * s, Vec3(0), Vec3(s)), iron});
    parts.push_back({Primitives::Box(Vec3(0.95f, 1.3f, 0.04f)),
                     Place(Vec3(0.25f, 1.65f, 0) * s, Vec3(0, 0, 3), Vec3(s)), cloth});
    parts.push_back({Primitives::Box(Vec3(0.97f, 0.14f, 0.05f)),
                     Place(Vec3(0.25f, 1.3f, 0) * s, Vec3(0, 0, 3), Vec3(s)), gold});
    parts.push_back({Primitives::Cone(0.12f, 0.28f, 4),
                     Place(Vec3(0.25f, 1.85f, -0.03f) * s, Vec3(90, 0, 0), Vec3(s)), gold});
    parts.push_back(
        {Primitives::Sphere(0.12f, 5, 3), Place(Vec3(-0.3f, 2.55f, 0) * s, Vec3(0), Vec3(s)), gold});
  }
  return engine::CombineMeshes(parts, kind == GliderKind::kBanner ? "Banner Raft" : "Drifting Rock");
}

// Rafts, a banner and embers gliding on their loops over the lava. They only look, so they are
// made only where something draws them: a headless match has no frame work for them.
void AddGliders(World& world, GameObject& scenery, const ArenaLayout& layout, engine::Random& random) {
  if (layout.gliders.empty() || !world.System<engine::RenderSystem>().IsDrawing()) return;
  GameObject& gliders = world.CreateObject("Gliders", &scenery);
  const auto stone = Material::Lit(Vec4(1.0f));
  auto glow = Material::Unlit(Vec4(1.0f));
  glow->emission = Vec3(0.4f, 0.15f, 0.0f);
  for (const ArenaGlider& g : layout.gliders) {
    GameObject& o = MeshObject(world, "Glider", gliders, GliderMesh(layout, g.kind, g.scale, random),
                               g.kind == GliderKind::kEmber ? glow : stone);
    o.transform.SetPosition(g.points.front());
    o.transform.SetEulerAngles(g.orients.front());
    auto& move = o.AddComponent<Move>();
    move.points = g.points;
    move.orients = g.orients;
  }
}

}  // namespace

void AddProps(World& world, GameObject& root, Mesh& decoration, const ArenaLayout& layout,
              const engine::Resources& resources, engine::Random& random) {
  const auto brazierFire = LoadEffect(resources, "Arenas/brazier_fire.json");
  for (const ArenaDecoration& d : layout.decoration) {
    AddDecoration(decoration, layout, d, random);
    if (d.kind == DecorationKind::kBrazier)
      AddEffect(world, root, "Brazier Fire", brazierFire, Floor(d.position, 1.05f * d.scale));
  }
}

void AddTrap(World& world, GameObject& root, Mesh& decoration, const ArenaLayout& layout,
             const engine::Resources& resources, ArenaObjects& out) {
  GameObject& trap = world.CreateObject(ArenaNodes::kTrap, &root);
  trap.transform.SetPosition(Floor(layout.trap.position));
  // The grate: a dark iron ring with vents, always there.
  decoration.Append(*Primitives::Cylinder(layout.trap.radius + 0.7f, 0.06f, 16), Place(Floor(layout.trap.position, 0.03f)),
                    Vec4(0.16f, 0.13f, 0.13f, 1));
  decoration.Append(*Primitives::Torus(layout.trap.radius + 0.7f, 0.12f, 16, 4),
                    Place(Floor(layout.trap.position, 0.07f)), Vec4(0.3f, 0.22f, 0.18f, 1));
  // The trap's looping effect from the effect library; its root system is the trap's clock.
  const std::shared_ptr<const EffectLibrary> effects = EffectLibrary::Load(resources);
  if (!effects->Find(layout.trap.effect))
    throw engine::AuthoringError(layout.file, "trap.effect", "no effect named '" + layout.trap.effect + "'");
  const engine::ObjectTemplate effect = BuildEffectTemplate(effects, layout.trap.effect);
  GameObject& effectObject = world.Instantiate(effect, &trap);
  effectObject.SetName(ArenaNodes::kTrapEffect);
  effectObject.transform.SetLocalPosition(Vec3(0, 0.02f, 0));
  effectObject.transform.SetLocalScale(Vec3(layout.trap.radius / 1.5f));  // the effect is made for radius 1.5
  out.trapParticleSystem = effectObject.GetComponent<engine::ParticleSystem>();
  if (!out.trapParticleSystem)
    throw engine::AuthoringError(layout.file, "trap.effect", "'" + layout.trap.effect + "' has no particle system on its root");

  GameObject& container = world.CreateObject(ArenaNodes::kTrapContainer, &trap);
  out.trapContainer = &container;
  const auto spike = Primitives::Cone(0.28f, 1.3f, 6);
  const auto flame = Material::Unlit(Vec4(1.0f, 0.55f, 0.15f, 1.0f));
  for (int i = 0; i < layout.trap.vents; ++i) {
    const Vec2 at = i == 0 ? Vec2(0.0f)
                           : Vec2(std::cos(2.0f * kPi * static_cast<float>(i) / static_cast<float>(layout.trap.vents - 1)),
                                  std::sin(2.0f * kPi * static_cast<float>(i) / static_cast<float>(layout.trap.vents - 1))) *
                                 layout.trap.radius;
    decoration.Append(*Primitives::Cylinder(0.32f, 0.08f, 6), Place(Floor(layout.trap.position + at, 0.08f)),
                      Vec4(0.1f, 0.05f, 0.04f, 1));
    GameObject& vent = MeshObject(world, "Vent", container, spike, flame, Vec3(at.x, 0.65f, at.y));
    vent.SetLayer(Layers::kKill);
    vent.AddComponent<engine::BoxCollider>(Vec3(0.55f, 1.3f, 0.55f));
  }
  auto& light = world.CreateObject("Trap Light", &container).AddComponent<engine::PointLight>();
  light.Object().transform.SetLocalPosition(Vec3(0, 1.2f, 0));
  light.color = Vec3(1.0f, 0.5f, 0.15f);
  light.intensity = 1.2f;
  light.range = 5.0f;
}

void AddPickup(World& world, GameObject& root, Mesh& decoration, const ArenaLayout& layout, ArenaObjects& out) {
  GameObject& pickup = world.CreateObject(ArenaNodes::kAvatarPowerup, &root);
  pickup.SetLayer(Layers::kPickup);
  pickup.transform.SetPosition(Floor(layout.pickup.position));
  auto& trigger = pickup.AddComponent<engine::SphereCollider>(layout.pickup.radius);
  trigger.SetTrigger(true);
  trigger.SetCenter(Vec3(0, 0.5f, 0));
  // The dais, always there.
  const Vec3 at = Floor(layout.pickup.position);
  decoration.Append(*Primitives::Cylinder(1.1f, 0.16f, 10), Place(at + Vec3(0, 0.08f, 0)), Shade(layout.colors.rock, 1.1f));
  decoration.Append(*Primitives::Cylinder(0.75f, 0.14f, 10), Place(at + Vec3(0, 0.22f, 0)), Shade(layout.colors.rock, 1.3f));

  GameObject& active = world.CreateObject(ArenaNodes::kActiveObject, &pickup);
  GameObject& crystal = MeshObject(world, "Avatar Crystal", active,
                                   engine::CombineMeshes({MeshPart{Primitives::Cone(0.32f, 0.55f, 6), Place(Vec3(0, 0.27f, 0))},
                                                  MeshPart{Primitives::Cone(0.32f, 0.4f, 6), Place(Vec3(0, -0.2f, 0), Vec3(180, 0, 0))}},
                                                 "Avatar Crystal"),
                                   Material::Lit(Vec4(1.0f, 0.82f, 0.3f, 1.0f)));
  crystal.GetComponent<engine::MeshRenderer>()->material->emission = Vec3(0.7f, 0.45f, 0.1f);
  crystal.AddComponent<PickupHover>();
  GameObject& halo = world.CreateObject("Halo", &active);
  halo.transform.SetLocalPosition(Vec3(0, 0.31f, 0));
  halo.transform.SetLocalEulerAngles(Vec3(90, 0, 0));
  auto& haloSprite = halo.AddComponent<engine::Sprite>(engine::SpriteShape::kSoftRound, Vec2(1.8f), Vec4(1.0f, 0.7f, 0.2f, 0.7f));
  haloSprite.blend = engine::SpriteBlend::kAdditive;
  auto& light = world.CreateObject("Avatar Light", &active).AddComponent<engine::PointLight>();
  light.Object().transform.SetLocalPosition(Vec3(0, 1.4f, 0));
  light.color = Vec3(1.0f, 0.8f, 0.4f);
  light.range = 4.0f;
  light.intensity = 0.9f;

  GameObject& away = world.CreateObject(ArenaNodes::kDeactiveObject, &pickup);
  MeshObject(world, "Dormant Crystal", away, Primitives::Cone(0.25f, 0.35f, 6), Material::Lit(Vec4(0.35f, 0.3f, 0.32f, 1)),
             Vec3(0, 0.45f, 0));
  away.SetActive(false);

  out.pickup = &pickup;
  out.pickupActiveObject = &active;
  out.pickupDeactiveObject = &away;
  out.pickupCollider = &trigger;
  out.pickupCooldown = layout.pickup.cooldown;
  out.pickupLabelOffset = layout.pickup.labelOffset;
  out.pickupCooldownText = PickupCooldownTextTemplate();
}

void AddScenery(World& world, GameObject& root, const ArenaLayout& layout) {
  GameObject& scenery = world.CreateObject("Scenery", &root);
  engine::Random random(layout.seed + 101u);
  for (size_t i = 0; i < layout.pools.size(); ++i)
    AddPool(world, scenery, layout, layout.pools[i], static_cast<int>(i), random);
  AddGliders(world, scenery, layout, random);
}

engine::ObjectTemplate PickupCooldownTextTemplate() {
  return engine::ObjectTemplate("Pickup Countdown", [](engine::GameObject& root) {
    auto& rect = root.AddComponent<engine::UiRect>();
    rect.SetSize(engine::Vec2(120.0f, 80.0f));
    auto& label = root.AddComponent<engine::Label>();
    label.SetFontSize(56.0f);
    label.SetBold(true);
    label.SetAlignment(engine::TextAlign::kCenter);
    label.SetVerticalAlignment(engine::TextVerticalAlign::kMiddle);
    label.SetColor(engine::Vec4(1.0f, 0.93f, 0.75f, 1.0f));
    label.SetOutline(3, engine::Vec4(0.25f, 0.08f, 0.02f, 1.0f));
    label.SetText("");
  });
}

}  // namespace content
