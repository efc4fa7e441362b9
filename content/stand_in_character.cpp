/*
 * Builds a robed figure out of primitives and sets it walking. MakeStandInCharacter combines five
 * coloured parts into one mesh, puts it and a floor shadow under a root object, and adds a flame
 * at the top of the staff. The root's StandInWalk then moves the whole figure each frame. The
 * index chooses the colours and the starting angle on the circle.
 */
#include "content/stand_in_character.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/sprite.h"

namespace content {

namespace {

using engine::MeshPart;
using engine::Primitives;
using engine::Vec3;
using engine::Vec4;

// The part is turned about its own origin first and then moved, so a tilt doesn't shift its
// position.
engine::Mat4 Place(const Vec3& position, const Vec3& euler = Vec3(0.0f)) {
  return glm::translate(engine::Mat4(1.0f), position) * glm::mat4_cast(engine::QuatFromEuler(euler));
}

// Walks round a circle about where it started, facing its way.
class StandInWalk : public engine::Component {
 public:
  StandInWalk(Vec3 centre, float phase) : centre_(centre), phase_(phase) {}
  void OnFrame() override {
    // At 0.6 radians a second one round takes about 10.5 seconds.
    const float a = phase_ + Now() * 0.6f;
    Object().transform.SetPosition(centre_ + Vec3(std::sin(a), 0, std::cos(a)) * 1.2f);
    // At a = 0 the figure stands on the +z side of the centre and moves towards +x; the extra 90
    // degrees turn a model that faces +z that way.
    Object().transform.SetEulerAngles(Vec3(0, a * engine::kRadToDeg + 90.0f, 0));
  }

 private:
  Vec3 centre_;
  float phase_;
};

}  // namespace

engine::GameObject& MakeStandInCharacter(engine::World& world, int index, const Vec3& position,
                                         engine::GameObject* parent) {
  static const Vec4 kRobes[] = {{0.85f, 0.3f, 0.15f, 1}, {0.2f, 0.4f, 0.85f, 1}, {0.3f, 0.7f, 0.3f, 1},
                                {0.6f, 0.3f, 0.75f, 1},  {0.9f, 0.8f, 0.3f, 1},  {0.2f, 0.7f, 0.75f, 1}};
  // `index` must not be negative, as the remainder would be too. The trim alternates with odd and
  // even, so the looks repeat every six: 7 is coloured like 1.
  const Vec4 robe = kRobes[index % 6];
  const Vec4 trim = index % 2 ? Vec4(0.95f, 0.92f, 0.85f, 1) : Vec4(0.25f, 0.18f, 0.15f, 1);
  const Vec4 skin(0.96f, 0.78f, 0.62f, 1.0f);
  auto mesh = engine::CombineMeshes(
      {
          MeshPart{Primitives::Cone(0.5f, 1.2f, 8), Place(Vec3(0, 0.6f, 0)), robe},
          MeshPart{Primitives::Sphere(0.3f, 8, 6), Place(Vec3(0, 1.38f, 0)), skin},
          MeshPart{Primitives::Cone(0.4f, 0.7f, 8), Place(Vec3(0, 1.85f, 0), Vec3(-10, 0, 0)), trim},
          MeshPart{Primitives::Cylinder(0.05f, 1.5f, 6), Place(Vec3(0.5f, 0.8f, 0.2f)), Vec4(0.45f, 0.3f, 0.18f, 1)},
          MeshPart{Primitives::Sphere(0.13f, 6, 4), Place(Vec3(0.5f, 1.6f, 0.2f)), Vec4(1.0f, 0.55f, 0.15f, 1)},
      },
      "Stand-in Caster");
  engine::GameObject& root = world.CreateObject("Stand-in Character", parent);
  root.transform.SetPosition(position);
  engine::GameObject& model = world.CreateObject("model", &root);
  model.AddComponent<engine::MeshRenderer>(std::move(mesh), engine::Material::Lit(Vec4(1.0f)));
  engine::GameObject& shadow = world.CreateObject("shadow", &root);
  // Lifted slightly so that the shadow doesn't flicker against a floor at the same height.
  shadow.transform.SetLocalPosition(Vec3(0, 0.03f, 0));
  shadow.transform.SetLocalEulerAngles(Vec3(90, 0, 0));
  shadow.AddComponent<engine::Sprite>(engine::SpriteShape::kBlob, engine::Vec2(1.5f), Vec4(0.05f, 0.02f, 0.0f, 0.6f));

  engine::ParticleSystemDefinition flame;
  flame.duration = 1.0f;
  flame.startLifetimeMin = 0.35f;
  flame.startLifetimeMax = 0.6f;
  flame.startSpeedMin = 0.6f;
  flame.startSpeedMax = 1.2f;
  flame.startSizeMin = 0.25f;
  flame.startSizeMax = 0.4f;
  flame.startColorA = Vec4(1.0f, 0.8f, 0.3f, 1.0f);
  flame.startColorB = Vec4(1.0f, 0.45f, 0.1f, 1.0f);
  // At 40 a second and at most 0.6 seconds of life, about 24 particles are alive at once, which
  // stays under the limit of 30.
  flame.emissionRate = 40.0f;
  flame.maxParticles = 30;
  flame.shapeRadius = 0.1f;
  flame.coneAngle = 15.0f;
  flame.sizeOverLifetime = {{0.0f, 0.6f}, {0.3f, 1.0f}, {1.0f, 0.1f}};
  // Alpha starts and ends at 0, so particles fade in and out instead of popping.
  flame.colorOverLifetime = {{0.0f, Vec4(1, 1, 1, 0)}, {0.2f, Vec4(1, 1, 1, 1)}, {1.0f, Vec4(1, 0.3f, 0.1f, 0)}};
  flame.look = engine::ParticleLook::kFlame;
  engine::GameObject& fire = world.CreateObject("Staff Flame", &model);
  // In the model's space, like the mesh parts: the ball on the staff is centred at 1.6 with radius
  // 0.13, so the flame starts just below its top. Move both together.
  fire.transform.SetLocalPosition(Vec3(0.5f, 1.7f, 0.2f));
  // Turns the local +z axis to point straight up.
  fire.transform.SetLocalEulerAngles(Vec3(-90, 0, 0));
  fire.AddComponent<engine::ParticleSystem>(flame);

  // `position` becomes the circle's centre, so from its first walking frame the figure is 1.2 away
  // from it. The phase step of 1.7 radians, about 97 degrees, keeps neighbouring indices from
  // walking in step.
  root.AddComponent<StandInWalk>(position, static_cast<float>(index) * 1.7f);
  return root;
}

}  // namespace content
