#pragma once
// Navigation: the World's navigation mesh and its crowd of agents (DetourCrowd). One per World,
// made on first use. An arena builds its mesh when it loads (BuildNavMesh); NavAgent components
// join the crowd by themselves.
//
// Each physics step, after every component's physics-step handler (where game code places its
// markers) and before the physics world steps: every agent that is on picks up where its object
// now is, plans anew if its marker moved far enough, the crowd advances by 0.02 s, and each agent
// moves its object (or its body, with MovePosition) and turns it. Like the physics it runs only
// in physics steps, so it is the same with and without a window and for the same inputs.
//
// A debug view (the mesh's triangles and the agents' paths as line lists) is offered for
// NavigationDebugView (engine/nav_debug) to draw while DebugViewEnabled() is set.
//
// On scene unload the mesh and the crowd are dropped; agents kept across scenes rejoin the next mesh.

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

class dtCrowd;
struct dtCrowdAgentParams;

namespace engine {

class NavAgent;
class NavMesh;
struct NavMeshSource;

struct NavigationSettings {
  int maxAgents = 64;           // agents on at once; more are logged and stand still
  float maxAgentRadius = 2.0f;  // the largest agent radius the crowd plans for
};

class Navigation final : public WorldSystem {
 public:
  // Before the physics world (kDefaultOrder), so that agents' moves land in the same step.
  static constexpr int kOrder = kDefaultOrder - 10;

  explicit Navigation(World& world);
  ~Navigation() override;
  int Order() const override { return kOrder; }

  void SetSettings(const NavigationSettings& settings);
  const NavigationSettings& Settings() const { return settings_; }

  // Builds the mesh from the arena's walkable shapes and puts the crowd on it; replaces any earlier
  // mesh. Authoring faults throw (NavMeshSource::Validate); a failed build is logged and leaves no
  // mesh. Returns whether there is a mesh.
  bool BuildNavMesh(const NavMeshSource& source);
  void ClearNavMesh();
  const NavMesh* Mesh() const { return mesh_.get(); }

  // --- debug view ---
  bool DebugViewEnabled() const { return debugView_; }
  void SetDebugView(bool enabled) { debugView_ = enabled; }
  // The mesh's triangles as a line list (pairs of points); empty without a mesh.
  const std::vector<Vec3>& NavMeshLines() const;
  // Each walking agent's path ahead (from its position through its next corners) as a line list.
  const std::vector<Vec3>& PathLines();

  size_t AgentCount() const { return agents_.size(); }

  void OnPhysicsStep(float stepSeconds) override;
  void OnSceneUnloaded() override;

 private:
  friend class NavAgent;
  void Register(NavAgent& agent);
  void Unregister(NavAgent& agent);

  void MakeCrowd();
  bool AddToCrowd(NavAgent& agent, const Vec3& position);
  void RemoveFromCrowd(NavAgent& agent);
  void Resync(NavAgent& agent, const Vec3& position);
  void Plan(NavAgent& agent);
  bool SlideGoal(NavAgent& agent, const Vec3& spot);
  void Move(NavAgent& agent, float stepSeconds);
  void FillParams(const NavAgent& agent, dtCrowdAgentParams& params) const;

  NavigationSettings settings_;
  std::unique_ptr<NavMesh> mesh_;
  dtCrowd* crowd_ = nullptr;
  std::vector<NavAgent*> agents_;  // in order of joining
  std::vector<Vec3> pathLines_;
  bool debugView_ = false;
  bool warnedFull_ = false;
};

}  // namespace engine
