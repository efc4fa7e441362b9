/*
 * Builds the showcase scene in code: an arena with primitives for scenery and characters, lava,
 * water, fire, and a second camera for the game-over model. The registered builder runs when the
 * scene is loaded and creates objects whose components then animate themselves each frame, without
 * a central update. Child objects carry offsets from their parents, so shadows, flames and lights
 * follow whatever they are attached to. Layers and culling masks divide the objects between the
 * two cameras. The canvas is added at the end.
 */
#include "app/showcase_scene.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "app/showcase_canvas.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/point_light.h"
#include "engine/render/primitives.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/particle_system.h"

namespace app {

namespace {

using engine::GameObject;
using engine::Material;
using engine::MeshPart;
using engine::MeshRenderer;
using engine::Primitives;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::World;

using L = ShowcaseLayout;

// The product applies right to left: scale first, then rotation, then translation. A part is
// therefore turned about its own origin before it is moved, and its position is not affected by
// its scale. Angles are in degrees.
engine::Mat4 Place(const Vec3& position, const Vec3& euler = Vec3(0.0f), const Vec3& scale = Vec3(1.0f)) {
  return glm::translate(engine::Mat4(1.0f), position) * glm::mat4_cast(engine::QuatFromEuler(euler)) *
         glm::scale(engine::Mat4(1.0f), scale);
}

// The position is local, so it is a world position only when no parent is given. Mesh and material
// are shared pointers, which lets several objects use the same material.
GameObject& MeshObject(World& world, const char* name, std::shared_ptr<engine::Mesh> mesh,
                       std::shared_ptr<Material> material, const Vec3& position,
                       GameObject* parent = nullptr) {
  GameObject& o = world.CreateObject(name, parent);
  o.transform.SetLocalPosition(position);
  o.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
  return o;
}

// A fire-caster from primitives: one mesh, one draw, every part in its own colour.
std::shared_ptr<engine::Mesh> CharacterMesh(const Vec4& robe, const Vec4& trim) {
  const Vec4 skin(0.96f, 0.78f, 0.62f, 1.0f);
  const Vec4 wood(0.45f, 0.3f, 0.18f, 1.0f);
  // The ball on the staff is placed by hand to match the tilt: half of the 1.6 staff at 10 degrees
  // ends at y = 0.9 + 0.8 * cos 10 = 1.69 and z = 0.25 + 0.8 * sin 10 = 0.39. Changing the staff's
  // length, place or angle means moving the ball too.
  return engine::CombineMeshes(
      {
          MeshPart{Primitives::Cone(0.55f, 1.3f, 8), Place(Vec3(0, 0.65f, 0)), robe},
          MeshPart{Primitives::Cylinder(0.3f, 0.12f, 8), Place(Vec3(0, 1.05f, 0)), trim},
          MeshPart{Primitives::Sphere(0.32f, 8, 6), Place(Vec3(0, 1.5f, 0)), skin},
          MeshPart{Primitives::Cone(0.42f, 0.7f, 8), Place(Vec3(0, 1.95f, 0), Vec3(-8, 0, 0)), trim},
          MeshPart{Primitives::Box(Vec3(0.12f, 0.12f, 0.4f)), Place(Vec3(0.1f, 1.52f, 0.32f)), skin},
          MeshPart{Primitives::Capsule(0.11f, 0.7f, 6, 2), Place(Vec3(0.5f, 0.95f, 0.1f), Vec3(20, 0, 0)),
                   robe},
          MeshPart{Primitives::Cylinder(0.05f, 1.6f, 6), Place(Vec3(0.62f, 0.9f, 0.25f), Vec3(10, 0, 0)),
                   wood},
          MeshPart{Primitives::Sphere(0.12f, 6, 4), Place(Vec3(0.62f, 1.72f, 0.39f)),
                   Vec4(1.0f, 0.55f, 0.15f, 1.0f)},
      },
      "Caster");
}

void AddShadow(World& world, GameObject& owner, float size) {
  GameObject& shadow = world.CreateObject("Shadow", &owner);
  // The small lift keeps the sprite from being coplanar with the floor, which would flicker. It is
  // measured from the owner's origin, so it suits an owner that stands at floor height. The 90
  // degree turn lays the sprite flat.
  shadow.transform.SetLocalPosition(Vec3(0, 0.02f, 0));
  shadow.transform.SetLocalEulerAngles(Vec3(90, 0, 0));
  shadow.AddComponent<engine::Sprite>(engine::SpriteShape::kBlob, Vec2(size),
                                      Vec4(0.05f, 0.02f, 0.0f, 0.55f));
}

GameObject& AddCharacter(World& world, const char* name, const Vec3& position, float yaw, const Vec4& robe,
                         const Vec4& trim) {
  // The material is white because the robe, trim and skin colours are already in the combined
  // mesh.
  GameObject& c = MeshObject(world, name, CharacterMesh(robe, trim), Material::Lit(Vec4(1.0f)), position);
  c.transform.SetLocalEulerAngles(Vec3(0, yaw, 0));
  AddShadow(world, c, 1.6f);
  return c;
}

// Lava tiles whose colour and height pulse with a triangle wave, each with its own phase.
class ShowcaseLava : public engine::Component {
 public:
  void OnFrame() override {
    const Vec4 hot(1.0f, 0.62f, 0.12f, 1.0f), dark(0.55f, 0.06f, 0.02f, 1.0f);
    int i = 0;
    for (auto& child : Object().Children()) {
      auto* sprite = child->GetComponent<engine::Sprite>();
      // The glow light is also a child of the lava but has no sprite. It is skipped before the
      // index advances, so the phases depend on the tiles alone.
      if (!sprite) continue;
      const float t = Now() * 0.5f + static_cast<float>(i++) * 0.37f;
      // With t = 0 this gives 0, dark and low; t = 1 gives 1, hot and raised by 0.2; t = 2 is dark
      // again. As t runs at half speed, a full pulse takes 4 seconds. The fourth tile starts at 3
      // * 0.37 = 1.11, which gives 0.89.
      const float p = 1.0f - std::abs(std::fmod(t, 2.0f) - 1.0f);
      sprite->color = dark * (1.0f - p) + hot * p;
      // Only the height is replaced, so x and z keep the tile's place in the grid.
      Vec3 local = child->transform.LocalPosition();
      local.y = 0.2f * p;
      child->transform.SetLocalPosition(local);
    }
  }
};

class Spin : public engine::Component {
 public:
  explicit Spin(Vec3 degreesPerSecond) : rate_(degreesPerSecond) {}
  void OnFrame() override {
    // Multiplying on the right turns the object about its own axes as they stand after earlier
    // turns. Scaling by the frame time keeps the speed independent of the frame rate: 45 degrees
    // per second is 0.75 degrees in a 1/60 s frame.
    Object().transform.SetLocalRotation(Object().transform.LocalRotation() *
                                        engine::QuatFromEuler(rate_ * FrameTime()));
  }

 private:
  Vec3 rate_;
};

void AddFire(World& world, GameObject& brazier) {
  engine::ParticleSystemDefinition fire;
  fire.duration = 2.0f;
  fire.looping = true;
  fire.startLifetimeMin = 0.5f;
  fire.startLifetimeMax = 0.9f;
  fire.startSpeedMin = 1.2f;
  fire.startSpeedMax = 2.2f;
  fire.startSizeMin = 0.5f;
  fire.startSizeMax = 0.8f;
  fire.startRotationMax = 360.0f;
  fire.startColorA = Vec4(1.0f, 0.85f, 0.3f, 1.0f);
  fire.startColorB = Vec4(1.0f, 0.55f, 0.1f, 1.0f);
  fire.emissionRate = 60.0f;
  // Room to spare: 60 particles a second living at most 0.9 s make about 54 alive at once. Raising
  // the rate or the lifetime past this cap would thin the flames.
  fire.maxParticles = 120;
  fire.shape = engine::EmitterShape::kCone;
  fire.shapeRadius = 0.3f;
  fire.coneAngle = 12.0f;
  fire.sizeOverLifetime = {{0.0f, 0.7f}, {0.3f, 1.0f}, {1.0f, 0.2f}};
  // Alpha is zero at both ends of the lifetime, so particles fade in and out instead of popping.
  fire.colorOverLifetime = {{0.0f, Vec4(1, 1, 1, 0.0f)},
                            {0.15f, Vec4(1, 1, 1, 0.95f)},
                            {0.6f, Vec4(1, 0.6f, 0.3f, 0.7f)},
                            {1.0f, Vec4(0.8f, 0.2f, 0.05f, 0.0f)}};
  fire.blend = engine::ParticleBlend::kAdditive;
  fire.look = engine::ParticleLook::kFlame;
  GameObject& flames = world.CreateObject("Fire", &brazier);
  flames.transform.SetLocalPosition(Vec3(0, 0.35f, 0));
  flames.transform.SetLocalEulerAngles(Vec3(-90, 0, 0));  // the cone's +z points up
  flames.AddComponent<engine::ParticleSystem>(fire);

  // A copy, so whatever is not set below, such as looping, the cone shape and the particle cap,
  // stays as for the fire. A later change to those fire settings changes the smoke as well.
  engine::ParticleSystemDefinition smoke = fire;
  smoke.startLifetimeMin = 1.5f;
  smoke.startLifetimeMax = 2.5f;
  smoke.startSpeedMin = 0.8f;
  smoke.startSpeedMax = 1.2f;
  smoke.startColorA = Vec4(0.35f, 0.32f, 0.3f, 0.5f);
  smoke.startColorB = Vec4(0.25f, 0.24f, 0.24f, 0.4f);
  smoke.emissionRate = 12.0f;
  smoke.startDelay = 0.3f;
  smoke.colorOverLifetime = {{0.0f, Vec4(1, 1, 1, 0)}, {0.3f, Vec4(1, 1, 1, 1)}, {1.0f, Vec4(1, 1, 1, 0)}};
  smoke.sizeOverLifetime = {{0.0f, 0.6f}, {1.0f, 2.0f}};
  smoke.blend = engine::ParticleBlend::kAlpha;
  smoke.look = engine::ParticleLook::kSmoke;
  GameObject& smokeObject = world.CreateObject("Smoke", &brazier);
  smokeObject.transform.SetLocalPosition(Vec3(0, 1.2f, 0));
  smokeObject.transform.SetLocalEulerAngles(Vec3(-90, 0, 0));
  smokeObject.AddComponent<engine::ParticleSystem>(smoke);
}

}  // namespace

void BuildShowcaseScene(World& world) {
  // The lighting belongs to the render system rather than to an object of this scene, so it is put
  // back to its defaults before anything is built.
  world.System<engine::RenderSystem>().Lighting() = engine::LightingSettings{};

  // --- the match camera ---
  GameObject& cameraObject = world.CreateObject("Main Camera");
  cameraObject.transform.SetPosition(L::kCameraOffset);
  // Looking at the origin: pitched down by atan(26 / 14.354).
  const float pitch = std::atan2(L::kCameraOffset.y, -L::kCameraOffset.z) * engine::kRadToDeg;
  // The offset lies on the negative z side, so negating z gives the horizontal distance to the
  // origin. With the numbers above the pitch is about 61.1 degrees.
  cameraObject.transform.SetEulerAngles(Vec3(pitch, 0, 0));
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.fieldOfView = MatchCamera::kFieldOfView;
  camera.nearClip = 1.0f;
  camera.farClip = 100.0f;
  camera.isMain = true;
  camera.clearColor = Vec4(0.16f, 0.12f, 0.14f, 1.0f);
  // Every layer except the game-over one, so that model does not also appear in the arena view.
  camera.cullingMask = ~(1u << L::kGameOverLayer);
  camera.depthTextureMode = engine::DepthTextureMode::kDepth;  // the pool reads it

  // --- floor and decoration ---
  MeshObject(world, "Floor", Primitives::Grid(40.0f, 40.0f, 40), Material::Lit(L::kFloorColor), Vec3(0.0f));
  const auto stone = Material::Lit(Vec4(0.55f, 0.54f, 0.58f, 1.0f));
  const auto leaves = Material::Lit(Vec4(0.32f, 0.62f, 0.3f, 1.0f));
  const auto bark = Material::Lit(Vec4(0.45f, 0.3f, 0.2f, 1.0f));
  for (const Vec3& p : {Vec3(-7.5f, 0, -1.0f), Vec3(8.0f, 0, -2.5f), Vec3(3.5f, 0, 5.5f)}) {
    GameObject& tree =
        MeshObject(world, "Trunk", Primitives::Cylinder(0.18f, 1.0f, 6), bark, p + Vec3(0, 0.5f, 0));
    // The crown's position counts from the trunk, which is itself 0.5 up, so it ends up at a world
    // height of 1.8.
    MeshObject(world, "Crown", Primitives::Cone(0.9f, 1.8f, 7), leaves, Vec3(0, 1.3f, 0), &tree);
    AddShadow(world, tree, 2.2f);
  }
  for (const Vec3& p : {Vec3(-3.5f, 0.2f, 3.0f), Vec3(-5.0f, 0.15f, -4.0f), Vec3(-1.0f, 0.1f, -4.5f)}) {
    GameObject& rock = MeshObject(world, "Rock", Primitives::Sphere(0.5f, 6, 4), stone, p);
    // Squashed to a half-height of 0.5 * 0.7 = 0.35, each rock reaches below the floor: the first,
    // centred at 0.2, goes down to -0.15.
    rock.transform.SetLocalScale(Vec3(1.3f, 0.7f, 1.0f));
  }
  GameObject& ring = MeshObject(world, "Ring", Primitives::Torus(0.6f, 0.12f, 16, 6),
                                Material::Lit(Vec4(0.95f, 0.75f, 0.25f, 1.0f)), Vec3(2.5f, 1.4f, 2.0f));
  ring.AddComponent<Spin>(Vec3(0, 90, 30));

  // --- characters, their shadows and footprints ---
  AddCharacter(world, "Caster", Vec3(-2.2f, 0, 0.3f), 40.0f, Vec4(0.85f, 0.3f, 0.15f, 1.0f),
               Vec4(0.95f, 0.8f, 0.3f, 1.0f));
  AddCharacter(world, "Rival", Vec3(2.8f, 0, -1.2f), 300.0f, Vec4(0.2f, 0.4f, 0.85f, 1.0f),
               Vec4(0.9f, 0.9f, 0.95f, 1.0f));
  for (int i = 0; i < 6; ++i) {
    GameObject& step = world.CreateObject("Footprint");
    // Alternate prints step 0.18 to either side of the trail. The first is at x = -2.82 and the
    // sixth at x = -5.68, while their alpha falls from 0.6 to 0.2. Their height of 0.015 keeps
    // them off the floor and just under the characters' shadows.
    const float side = (i % 2 == 0) ? 0.18f : -0.18f;
    step.transform.SetPosition(
        Vec3(-3.0f - 0.5f * static_cast<float>(i) + side, 0.015f, -0.6f - 0.55f * static_cast<float>(i)));
    step.transform.SetEulerAngles(Vec3(90, 40, 0));
    step.AddComponent<engine::Sprite>(engine::SpriteShape::kFootprint, Vec2(0.35f, 0.5f),
                                      Vec4(0.35f, 0.22f, 0.12f, 0.6f - 0.08f * static_cast<float>(i)));
  }

  // --- lava: a strip of tiles pulsing in colour and height, with a glow ---
  GameObject& lava = world.CreateObject("Lava");
  lava.transform.SetPosition(L::kLavaCentre);
  // Fifteen tiles, one unit apart and 0.96 wide, which leaves a gap of 0.04 between neighbours.
  for (int x = -2; x <= 2; ++x) {
    for (int z = -1; z <= 1; ++z) {
      GameObject& tile = world.CreateObject("Tile", &lava);
      tile.transform.SetLocalPosition(Vec3(static_cast<float>(x), 0, static_cast<float>(z)));
      tile.transform.SetLocalEulerAngles(Vec3(90, 0, 0));
      tile.AddComponent<engine::Sprite>(engine::SpriteShape::kPlain, Vec2(0.96f),
                                        Vec4(0.8f, 0.2f, 0.05f, 1.0f));
    }
  }
  lava.AddComponent<ShowcaseLava>();
  GameObject& glow = world.CreateObject("Lava Glow", &lava);
  glow.transform.SetLocalPosition(Vec3(0, 1.0f, 0));
  auto& glowLight = glow.AddComponent<engine::PointLight>();
  glowLight.color = Vec3(1.0f, 0.35f, 0.1f);
  glowLight.range = 4.0f;
  glowLight.intensity = 0.8f;

  // --- a pool of water over a shallow basin ---
  auto water = std::make_shared<Material>();
  water->kind = engine::MaterialKind::kWater;
  water->blend = engine::BlendMode::kAlpha;
  // The depth fade and foam rely on the depth texture that the main camera was told to make. The
  // stone below is centred 0.2 under the surface with a radius of 0.45, so it breaks the water by
  // 0.25.
  water->depthFade = 0.8f;
  water->foamWidth = 0.15f;
  MeshObject(world, "Water", Primitives::Grid(4.0f, 3.0f, 8), water, L::kWaterCentre);
  MeshObject(world, "Stepping Stone", Primitives::Sphere(0.45f, 6, 4), stone,
             L::kWaterCentre + Vec3(-0.6f, -0.2f, 0.2f));

  // --- the brazier and its fire ---
  GameObject& brazier =
      MeshObject(world, "Brazier", Primitives::Cylinder(0.45f, 0.7f, 8),
                 Material::Lit(Vec4(0.3f, 0.28f, 0.3f, 1.0f)), L::kFirePosition - Vec3(0, 0.55f, 0));
  // The brazier sits 0.55 below kFirePosition, so the flames start 0.2 under that point, the smoke
  // 0.65 over it and the light 0.45 over it.
  AddFire(world, brazier);
  GameObject& fireLight = world.CreateObject("Fire Light", &brazier);
  fireLight.transform.SetLocalPosition(Vec3(0, 1.0f, 0));
  auto& light = fireLight.AddComponent<engine::PointLight>();
  light.range = 4.5f;
  light.intensity = 0.7f;

  // --- the game-over model: its own layer, its own camera, its own corner of the screen ---
  GameObject& model = AddCharacter(world, "Game Over Model", L::kGameOverModelPosition, 200.0f,
                                   L::kGameOverModelColor, L::kGameOverModelColor);
  // Done after the character is complete, so that its shadow, a child object, changes layer with
  // it. Anything attached later would need its layer set separately.
  model.SetLayerRecursively(L::kGameOverLayer);
  model.AddComponent<Spin>(Vec3(0, 45, 0));
  GameObject& modelCameraObject = world.CreateObject("Game Over Camera");
  // From 4 units away, a 10 degree pitch drops the view by 4 * tan 10 = 0.7, so the camera aims
  // about 0.9 above the model's origin.
  modelCameraObject.transform.SetPosition(L::kGameOverModelPosition + Vec3(0, 1.6f, -4.0f));
  modelCameraObject.transform.SetEulerAngles(Vec3(10, 0, 0));
  auto& modelCamera = modelCameraObject.AddComponent<engine::Camera>();
  modelCamera.fieldOfView = 35.0f;
  modelCamera.depth = 1.0f;
  modelCamera.cullingMask = 1u << L::kGameOverLayer;
  modelCamera.clearColor = L::kGameOverBackdrop;
  modelCamera.viewport =
      engine::ViewportRect{L::kGameOverX, L::kGameOverY, L::kGameOverWidth, L::kGameOverHeight};

  // Over the 3D scene: an image fill animating, a button that counts its presses, and one label
  // each in English, Chinese and Korean.
  BuildShowcaseCanvas(world);
}

// This only stores the builder under the scene's name; it has to happen before that scene is
// loaded.
void RegisterShowcaseScene(World& world) { world.RegisterScene(kShowcaseScene, BuildShowcaseScene); }

}  // namespace app
