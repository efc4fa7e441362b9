/*
 * Keeps one agent's settings, its goal and the flags that describe its plan, while the Navigation
 * system, a friend, does the moving. A new goal clears hasPlan_, and a changed speed or radius
 * sets paramsDirty_. Enabling registers the agent with Navigation and disabling takes it out
 * again.
 */
#include "engine/nav/nav_agent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/nav/navigation.h"

namespace engine {

namespace {

// Raises a finite value to the minimum but replaces NaN or infinity with the fallback: for a
// radius, -3 gives 0.01 and NaN gives 0.5.
float AtLeast(float value, float low, float fallback) {
  if (!std::isfinite(value)) return fallback;
  return std::max(value, low);
}

}  // namespace

NavAgent::NavAgent(const NavAgentDefinition& definition) : def_(definition) {
  def_.radius = AtLeast(def_.radius, 0.01f, 0.5f);
  def_.height = AtLeast(def_.height, 0.01f, 2.0f);
  def_.maxSpeed = AtLeast(def_.maxSpeed, 0.0f, 0.0f);
  def_.acceleration = AtLeast(def_.acceleration, 0.01f, 20.0f);
  def_.turnRate = AtLeast(def_.turnRate, 0.0f, 0.0f);
  def_.repathDistance = AtLeast(def_.repathDistance, 0.0f, 0.5f);
  def_.separationWeight = AtLeast(def_.separationWeight, 0.0f, 2.0f);
}

NavAgent::~NavAgent() = default;

void NavAgent::SetTarget(GameObject* marker) {
  // Repeating the current marker keeps the plan, so callers may set it every frame.
  if (marker_.Get() == marker && !hasFixedDestination_) return;
  marker_ = marker;
  hasFixedDestination_ = false;
  hasPlan_ = false;  // a new goal plans at once, however near
}

void NavAgent::SetDestination(const Vec3& destination) {
  if (!std::isfinite(destination.x) || !std::isfinite(destination.y) || !std::isfinite(destination.z)) {
    log::Warn("nav: " + Object().Name() + ": ignored a destination that is not a finite position");
    return;
  }
  marker_.Reset();
  fixedDestination_ = destination;
  hasFixedDestination_ = true;
  hasPlan_ = false;
}

void NavAgent::Stop() {
  marker_.Reset();
  hasFixedDestination_ = false;
}

void NavAgent::SetMaxSpeed(float unitsPerSecond) {
  // The fallback is the current speed, so a non-finite value changes nothing, while a negative one
  // becomes 0.
  const float speed = AtLeast(unitsPerSecond, 0.0f, def_.maxSpeed);
  if (speed == def_.maxSpeed) return;
  def_.maxSpeed = speed;
  paramsDirty_ = true;
}

void NavAgent::SetTurnRate(float degreesPerSecond) {
  def_.turnRate = AtLeast(degreesPerSecond, 0.0f, def_.turnRate);
}

void NavAgent::SetRadius(float radius) {
  const float r = AtLeast(radius, 0.01f, def_.radius);
  if (r == def_.radius) return;
  def_.radius = r;
  paramsDirty_ = true;
}

void NavAgent::SetRepathDistance(float distance) {
  def_.repathDistance = AtLeast(distance, 0.0f, def_.repathDistance);
}

std::optional<Vec3> NavAgent::Destination() const {
  if (!hasPlan_) return std::nullopt;
  return destination_;
}

bool NavAgent::HasArrived(float distance) const {
  if (!hasPlan_) return false;
  const Vec3 p = Object().transform.Position();
  // Height is left out: an object at (3, 1, 4) has arrived at (3, 0, 4.05), which is 0.05 away.
  return glm::length(Vec2(p.x - destination_.x, p.z - destination_.z)) <= distance;
}

void NavAgent::ResetPlan() {
  hasPlan_ = false;
  velocity_ = Vec3(0.0f);
}

void NavAgent::OnEnable() { GetWorld().System<Navigation>().Register(*this); }

void NavAgent::OnDisable() {
  // Looked up with a null check, so disabling works when there is no Navigation system.
  if (auto* navigation = GetWorld().FindSystem<Navigation>()) navigation->Unregister(*this);
}

}  // namespace engine
