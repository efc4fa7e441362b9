#pragma once
// What the physics layer reports to contact handlers. Kept in the core so that components can
// handle contacts without depending on the physics library.

#include <array>

#include "engine/core/math.h"

namespace engine {

class Component;
class GameObject;

struct ContactPoint {
  Vec3 point{0.0f};   // world position
  Vec3 normal{0.0f};  // world unit normal, pointing from the other collider toward this one
  float separation = 0.0f;
};

struct Contact {
  Component* collider = nullptr;       // this side's collider component
  Component* otherCollider = nullptr;  // the other side's collider component
  GameObject* otherObject = nullptr;   // the object carrying otherCollider
  std::array<ContactPoint, 4> points{};
  int pointCount = 0;
  Vec3 relativeVelocity{0.0f};
};

}  // namespace engine
