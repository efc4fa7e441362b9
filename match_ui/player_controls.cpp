#include "match_ui/player_controls.h"

#include "engine/core/world.h"
#include "engine/input/input_action_system.h"

PlayerControls::PlayerControls(engine::World& world)
    : asset(world.System<engine::InputActionSystem>().Load(kResource)) {
  m_Default = &asset->FindMap("Default");
  m_Default_Fireball = &m_Default->FindAction("Fireball");
  m_Default_Move = &m_Default->FindAction("Move");
  m_Default_Talent1 = &m_Default->FindAction("Talent1");
  m_Default_Talent2 = &m_Default->FindAction("Talent2");
  m_Default_Talent3 = &m_Default->FindAction("Talent3");
}

PlayerControls::~PlayerControls() = default;

// The handler ids are dropped without removing each handler, since the set is destroyed with them.
// A second call finds everything empty and changes nothing.
void PlayerControls::Dispose() {
  callbackHandlers_.clear();
  m_DefaultActionsCallbackInterface = nullptr;
  m_Default = nullptr;
  m_Default_Fireball = m_Default_Move = m_Default_Talent1 = m_Default_Talent2 = m_Default_Talent3 = nullptr;
  asset.reset();
}

// Empty after Dispose.
std::vector<engine::InputAction*> PlayerControls::GetEnumerator() const {
  std::vector<engine::InputAction*> out;
  if (asset) asset->ForEachAction([&](engine::InputAction& action) { out.push_back(&action); });
  return out;
}

void PlayerControls::DefaultActions::SetCallbacks(IDefaultActions* instance) const {
  PlayerControls& w = *m_Wrapper;
  if (w.m_DefaultActionsCallbackInterface) {
    for (const auto& [action, id] : w.callbackHandlers_) action->RemoveHandler(id);
    w.callbackHandlers_.clear();
  }
  w.m_DefaultActionsCallbackInterface = instance;
  if (!instance) return;
  using Slot = void (IDefaultActions::*)(const engine::ActionContext&);
  const std::pair<engine::InputAction*, Slot> slots[] = {
      {w.m_Default_Fireball, &IDefaultActions::OnFireball},
      {w.m_Default_Move, &IDefaultActions::OnMove},
      {w.m_Default_Talent1, &IDefaultActions::OnTalent1},
      {w.m_Default_Talent2, &IDefaultActions::OnTalent2},
      {w.m_Default_Talent3, &IDefaultActions::OnTalent3},
  };
  for (const auto& entry : slots) {
    // Named copies: clang 14 cannot capture a structured binding.
    engine::InputAction* const action = entry.first;
    const Slot slot = entry.second;
    const auto call = [instance, slot](const engine::ActionContext& context) { (instance->*slot)(context); };
    w.callbackHandlers_.emplace_back(action, action->OnStarted(call));
    w.callbackHandlers_.emplace_back(action, action->OnPerformed(call));
    w.callbackHandlers_.emplace_back(action, action->OnCancelled(call));
  }
}
