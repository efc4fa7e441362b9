#pragma once
// NavAgent: walks its object over the arena's navigation mesh toward a marker object, steering
// around other agents (DetourCrowd). The Navigation system moves every agent once per physics
// step, after the components' physics-step handlers and before the physics world steps.
//
// - On (enabled, on an active object): it heads for the marker's position, planning a new path
//   only when the marker has moved more than `repathDistance` from where it was last planned.
//   It moves its object in x and z at up to `maxSpeed` and turns it toward its travel direction
//   at `turnRate`. The height is left to the object (and its body).
// - Off (disabled or switched off): it neither steers nor moves anything. Switched on again, it
//   carries on from wherever its object is then.
// - With a RigidBody on the same object, it moves the body with MovePosition, so walls still stop
//   it and a knock-back velocity still throws it; each step it picks up from where the body
//   actually is, so a pushed agent re-plans from there instead of snapping back.

#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class GameObject;
class Navigation;
class RigidBody;

struct NavAgentDefinition {
  float radius = 0.5f;          // units (> 0); other agents keep this far away
  float height = 2.0f;          // units (> 0)
  float maxSpeed = 3.0f;        // units per second (>= 0)
  float acceleration = 20.0f;   // units per second² (> 0)
  float turnRate = 720.0f;      // degrees per second toward the travel direction; 0: never turns
  float repathDistance = 0.5f;  // units the marker moves before a new path is planned (>= 0)
  bool avoidance = true;        // steer around other agents
  float separationWeight = 2.0f;
};

class NavAgent final : public Component {
 public:
  explicit NavAgent(const NavAgentDefinition& definition = {});
  ~NavAgent() override;

  // The object whose position the agent heads for; none: it stops where it is.
  void SetTarget(GameObject* marker);
  GameObject* Target() const { return marker_.Get(); }
  // A fixed destination instead of a marker.
  void SetDestination(const Vec3& destination);
  // Stops heading anywhere (clears the marker and the destination).
  void Stop();

  float MaxSpeed() const { return def_.maxSpeed; }
  void SetMaxSpeed(float unitsPerSecond);
  float TurnRate() const { return def_.turnRate; }
  void SetTurnRate(float degreesPerSecond);
  float Radius() const { return def_.radius; }
  void SetRadius(float radius);
  float RepathDistance() const { return def_.repathDistance; }
  void SetRepathDistance(float distance);
  const NavAgentDefinition& Definition() const { return def_; }

  // Where the current path leads: the mesh point nearest the goal when it was last planned.
  std::optional<Vec3> Destination() const;
  // The crowd's velocity at the last step; zero while off or idle.
  const Vec3& Velocity() const { return velocity_; }
  // Placed on the navigation mesh and walking (or ready to).
  bool IsOnNavMesh() const { return crowdIndex_ >= 0; }
  // Within `distance` (horizontally) of its destination.
  bool HasArrived(float distance = 0.1f) const;
  // How many paths it has asked for; for tests and diagnostics.
  int PlanCount() const { return planCount_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Navigation;

  void ResetPlan();

  NavAgentDefinition def_;
  Ref<GameObject> marker_;
  Vec3 fixedDestination_{0.0f};
  bool hasFixedDestination_ = false;

  int crowdIndex_ = -1;
  bool paramsDirty_ = false;
  bool hasPlan_ = false;
  Vec3 plannedGoal_{0.0f};  // the goal position the current path was planned for
  Vec3 destination_{0.0f};  // where on the mesh that path ends
  unsigned int destinationPolygon_ = 0;  // the Detour polygon it ends in
  Vec3 velocity_{0.0f};
  int planCount_ = 0;
  // The object's first RigidBody once found. It stays the first for as long as it exists, as
  // components are only ever added after those an object has.
  Ref<RigidBody> body_;
};

}  // namespace engine
