#include "engine/nav/navigation.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {

// A body this close to where the crowd put it has not been pushed (units, horizontal).
constexpr float kResyncTolerance = 0.01f;
// Farther than this from its crowd position, an object was teleported: the agent starts over there.
constexpr float kTeleportDistance = 2.0f;
// A goal that moved at most this far (units, horizontally) slides the end of the agent's path
// instead of asking for a new one.
constexpr float kSlideDistance = 2.5f;
// The polygons dtPathCorridor::moveTargetPosition lets its walk along the mesh cross.
constexpr int kCorridorWalkPolygons = 16;
// Below this speed (units per second) the travel direction is too unsure to turn toward.
constexpr float kTurnMinSpeed = 0.1f;

float TurnToward(float current, float target, float maxDelta) {
  float delta = WrapDegrees(target - current);
  if (delta > 180.0f) delta -= 360.0f;
  if (std::abs(delta) <= maxDelta) return WrapDegrees(target);
  return WrapDegrees(current + (delta > 0.0f ? maxDelta : -maxDelta));
}

float HorizontalDistance(const Vec3& a, const float* b) { return std::hypot(a.x - b[0], a.z - b[2]); }

}  // namespace

Navigation::Navigation(World& world) : WorldSystem(world) {}

Navigation::~Navigation() {
  for (NavAgent* agent : agents_) agent->crowdIndex_ = -1;
  dtFreeCrowd(crowd_);
}

void Navigation::SetSettings(const NavigationSettings& settings) {
  settings_ = settings;
  settings_.maxAgents = std::clamp(settings_.maxAgents, 1, 1024);
  if (!(settings_.maxAgentRadius > 0.0f)) settings_.maxAgentRadius = 2.0f;
  if (mesh_) MakeCrowd();
}

bool Navigation::BuildNavMesh(const NavMeshSource& source) {
  std::unique_ptr<NavMesh> mesh = NavMesh::Build(source);  // throws on authoring faults
  ClearNavMesh();
  mesh_ = std::move(mesh);
  if (!mesh_) return false;
  log::Info("nav: " + source.name + ": " + std::to_string(mesh_->PolygonCount()) + " polygons in " +
            std::to_string(mesh_->BuildMilliseconds()) + " ms");
  MakeCrowd();
  return crowd_ != nullptr;
}

void Navigation::ClearNavMesh() {
  for (NavAgent* agent : agents_) {
    agent->crowdIndex_ = -1;
    agent->ResetPlan();
  }
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  mesh_.reset();
}

void Navigation::MakeCrowd() {
  for (NavAgent* agent : agents_) {
    agent->crowdIndex_ = -1;
    agent->ResetPlan();
  }
  dtFreeCrowd(crowd_);
  crowd_ = dtAllocCrowd();
  if (!crowd_ || !crowd_->init(settings_.maxAgents, settings_.maxAgentRadius, mesh_->Detour())) {
    log::Error("nav: could not set up the crowd");
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
  }
  if (crowd_) {
    // Avoidance samples 7 directions on 2 rings, refined twice (30 samples an agent). The crowd's
    // default refines five times, at two and a half times the cost, for steering no player could
    // tell apart in an arena this small. Fewer directions (Detour's "medium", 5) cost less again but
    // cost the bots: in autoplay runs of the larger arena the player's lives lasted twice as long.
    dtObstacleAvoidanceParams avoidance = *crowd_->getObstacleAvoidanceParams(0);
    avoidance.adaptiveDivs = 7;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    crowd_->setObstacleAvoidanceParams(0, &avoidance);
  }
  warnedFull_ = false;
}

void Navigation::OnSceneUnloaded() { ClearNavMesh(); }

const std::vector<Vec3>& Navigation::NavMeshLines() const {
  static const std::vector<Vec3> kNone;
  return mesh_ ? mesh_->DebugLines() : kNone;
}

const std::vector<Vec3>& Navigation::PathLines() {
  pathLines_.clear();
  if (!crowd_) return pathLines_;
  for (NavAgent* agent : agents_) {
    if (agent->crowdIndex_ < 0) continue;
    const dtCrowdAgent* ag = crowd_->getAgent(agent->crowdIndex_);
    Vec3 from(ag->npos[0], ag->npos[1] + 0.05f, ag->npos[2]);
    for (int i = 0; i < ag->ncorners; ++i) {
      const Vec3 corner(ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1] + 0.05f,
                        ag->cornerVerts[i * 3 + 2]);
      pathLines_.push_back(from);
      pathLines_.push_back(corner);
      from = corner;
    }
  }
  return pathLines_;
}

void Navigation::Register(NavAgent& agent) {
  if (std::find(agents_.begin(), agents_.end(), &agent) != agents_.end()) return;
  agents_.push_back(&agent);
}

void Navigation::Unregister(NavAgent& agent) {
  RemoveFromCrowd(agent);
  agent.ResetPlan();
  std::erase(agents_, &agent);
}

void Navigation::FillParams(const NavAgent& agent, dtCrowdAgentParams& params) const {
  const NavAgentDefinition& d = agent.def_;
  std::memset(&params, 0, sizeof(params));
  params.radius = std::min(d.radius, settings_.maxAgentRadius);
  params.height = d.height;
  params.maxAcceleration = d.acceleration;
  params.maxSpeed = d.maxSpeed;
  params.collisionQueryRange = params.radius * 8.0f;
  params.pathOptimizationRange = params.radius * 30.0f;
  params.separationWeight = d.separationWeight;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (d.avoidance) params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  params.obstacleAvoidanceType = 0;
  params.queryFilterType = 0;
}

bool Navigation::AddToCrowd(NavAgent& agent, const Vec3& position) {
  auto spot = mesh_->NearestPointAnywhere(position);
  if (!spot) return false;
  dtCrowdAgentParams params;
  FillParams(agent, params);
  const float at[3] = {spot->x, spot->y, spot->z};
  const int index = crowd_->addAgent(at, &params);
  if (index < 0) {
    if (!warnedFull_) {
      log::Warn("nav: the crowd is full (" + std::to_string(settings_.maxAgents) + " agents); " +
                agent.Object().Name() + " stands still");
      warnedFull_ = true;
    }
    return false;
  }
  agent.crowdIndex_ = index;
  agent.paramsDirty_ = false;
  agent.hasPlan_ = false;
  return true;
}

void Navigation::RemoveFromCrowd(NavAgent& agent) {
  if (agent.crowdIndex_ >= 0 && crowd_) crowd_->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
}

void Navigation::Resync(NavAgent& agent, const Vec3& position) {
  dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);
  const float off = HorizontalDistance(position, ag->npos);
  if (off <= kResyncTolerance) return;
  if (off > kTeleportDistance || ag->state == DT_CROWDAGENT_STATE_INVALID) {
    RemoveFromCrowd(agent);
    AddToCrowd(agent, position);
    return;
  }
  // Pushed (a knock-back, a wall, another body): slide the agent's corridor to where the body is,
  // along the mesh, as the crowd does with its own moves.
  const float at[3] = {position.x, ag->npos[1], position.z};
  ag->corridor.movePosition(at, mesh_->Query(), crowd_->getFilter(0));
  dtVcopy(ag->npos, ag->corridor.getPos());
}

void Navigation::Plan(NavAgent& agent) {
  Vec3 goal;
  if (GameObject* marker = agent.marker_.Get()) {
    goal = marker->transform.Position();
  } else if (agent.hasFixedDestination_) {
    goal = agent.fixedDestination_;
  } else {
    if (agent.hasPlan_) crowd_->resetMoveTarget(agent.crowdIndex_);
    agent.hasPlan_ = false;
    return;
  }
  if (agent.hasPlan_ && glm::length(goal - agent.plannedGoal_) <= agent.def_.repathDistance) return;
  unsigned int polygon = 0;
  auto spot = mesh_->NearestPointAnywhere(goal, &polygon, agent.destinationPolygon_);
  if (!spot) return;
  if (!agent.hasPlan_ || !SlideGoal(agent, *spot)) {
    const float at[3] = {spot->x, spot->y, spot->z};
    crowd_->requestMoveTarget(agent.crowdIndex_, polygon, at);
  }
  agent.hasPlan_ = true;
  agent.plannedGoal_ = goal;
  agent.destination_ = *spot;
  agent.destinationPolygon_ = polygon;
  ++agent.planCount_;
}

// A chased goal moves a little between plans. A new request makes the crowd search a path and,
// once it has one, gather the walls around the agent again: most of a chasing agent's cost. A goal
// the end of the path can walk to in a straight line along the mesh moves the path's end there
// instead, as Detour's corridor allows; the crowd straightens the path as it walks. A goal that
// jumped far, or one a straight walk cannot reach (behind a wall), is planned afresh.
bool Navigation::SlideGoal(NavAgent& agent, const Vec3& spot) {
  dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);
  if (ag->state != DT_CROWDAGENT_STATE_WALKING || ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->partial)
    return false;
  if (HorizontalDistance(spot, ag->targetPos) > kSlideDistance) return false;
  // The corridor's own walk (moveTargetPosition), tried first: the corridor changes only if it
  // reaches the goal.
  const float at[3] = {spot.x, spot.y, spot.z};
  float reached[3];
  dtPolyRef visited[kCorridorWalkPolygons];
  int visitedCount = 0;
  const dtStatus walk =
      mesh_->Query()->moveAlongSurface(ag->corridor.getLastPoly(), ag->corridor.getTarget(), at, crowd_->getFilter(0),
                                       reached, visited, &visitedCount, kCorridorWalkPolygons);
  if (dtStatusFailed(walk) || HorizontalDistance(spot, reached) > kResyncTolerance) return false;
  if (!ag->corridor.moveTargetPosition(at, mesh_->Query(), crowd_->getFilter(0))) return false;
  ag->targetRef = ag->corridor.getLastPoly();
  dtVcopy(ag->targetPos, ag->corridor.getTarget());
  return true;
}

void Navigation::Move(NavAgent& agent, float stepSeconds) {
  const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_);
  agent.velocity_ = Vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
  Transform& t = agent.Object().transform;
  const Vec3 p = t.Position();
  Vec2 step(ag->npos[0] - p.x, ag->npos[2] - p.z);
  // Normally the object is where the crowd started this step and follows it exactly. An object
  // knocked off the mesh walks back onto it at its own speed instead of jumping there.
  const float maxStep = std::max(agent.def_.maxSpeed, 0.5f) * stepSeconds;
  const float length = glm::length(step);
  if (length > 2.0f * maxStep) step *= maxStep / length;
  const Vec3 target(p.x + step.x, p.y, p.z + step.y);
  RigidBody* body = agent.body_.Get();
  if (!body) {
    body = RigidBody::FirstOn(agent.Object());
    agent.body_ = body;
  }
  if (body && body->IsActiveAndEnabled()) {
    body->MovePosition(target);
  } else {
    t.SetPosition(target);
  }

  const float speed = std::hypot(ag->vel[0], ag->vel[2]);
  if (agent.def_.turnRate > 0.0f && speed > kTurnMinSpeed) {
    const float yaw = TurnToward(t.Yaw(), YawOf(agent.velocity_), agent.def_.turnRate * stepSeconds);
    t.SetRotation(QuatFromYaw(yaw));
  }
}

void Navigation::OnPhysicsStep(float stepSeconds) {
  if (!crowd_) return;
  for (size_t i = 0; i < agents_.size(); ++i) {
    NavAgent& agent = *agents_[i];
    if (agent.IsRemoving()) {
      RemoveFromCrowd(agent);
      agent.ResetPlan();
      continue;
    }
    const Vec3 p = agent.Object().transform.Position();
    if (agent.crowdIndex_ < 0) {
      if (!AddToCrowd(agent, p)) continue;
    } else {
      Resync(agent, p);
      if (agent.crowdIndex_ < 0) continue;
    }
    if (agent.paramsDirty_) {
      dtCrowdAgentParams params;
      FillParams(agent, params);
      crowd_->updateAgentParameters(agent.crowdIndex_, &params);
      agent.paramsDirty_ = false;
    }
    Plan(agent);
  }
  crowd_->update(stepSeconds, nullptr);
  for (NavAgent* agent : agents_) {
    if (agent->crowdIndex_ >= 0 && !agent->IsRemoving()) Move(*agent, stepSeconds);
  }
}

}  // namespace engine
