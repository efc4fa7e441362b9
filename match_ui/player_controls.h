#pragma once
// PlayerControls: the gamepad action map of a match, built from the packaged description
// "Input/PlayerControls.json" (one map, "Default", with Fireball, Move and Talent1 to Talent3) and
// connected to the InputActionSystem. It hands out the map's actions by name and installs one
// receiver (IDefaultActions) for all five at once. The set lives until Dispose or the wrapper's end.

#include <memory>
#include <optional>
#include <vector>

#include "engine/input/action_set.h"

namespace engine {
class World;
}

class PlayerControls {
 public:
  static constexpr const char* kResource = "Input/PlayerControls.json";

  // The receiver of the map "Default": one slot per action, in this order.
  class IDefaultActions {
   public:
    virtual ~IDefaultActions() = default;
    virtual void OnFireball(const engine::ActionContext& context) = 0;
    virtual void OnMove(const engine::ActionContext& context) = 0;
    virtual void OnTalent1(const engine::ActionContext& context) = 0;
    virtual void OnTalent2(const engine::ActionContext& context) = 0;
    virtual void OnTalent3(const engine::ActionContext& context) = 0;
  };

  // A typed view of the map "Default"; valid while its wrapper's set is.
  struct DefaultActions {
    PlayerControls* m_Wrapper;

    engine::InputAction& Fireball() const { return *m_Wrapper->m_Default_Fireball; }
    engine::InputAction& Move() const { return *m_Wrapper->m_Default_Move; }
    engine::InputAction& Talent1() const { return *m_Wrapper->m_Default_Talent1; }
    engine::InputAction& Talent2() const { return *m_Wrapper->m_Default_Talent2; }
    engine::InputAction& Talent3() const { return *m_Wrapper->m_Default_Talent3; }
    engine::ActionMap& Get() const { return *m_Wrapper->m_Default; }
    operator engine::ActionMap&() const { return Get(); }
    void Enable() const { Get().Enable(); }
    void Disable() const { Get().Disable(); }
    bool enabled() const { return Get().Enabled(); }
    // Takes the installed receiver's operations off the started, performed and cancelled events of
    // the five actions, then installs `instance` (none: nothing) on the same events.
    void SetCallbacks(IDefaultActions* instance) const;
  };

  // Builds the set from the packaged description through the world's InputActionSystem; a missing
  // map or action fails with engine::AuthoringError, as does a missing or faulty description.
  explicit PlayerControls(engine::World& world);
  PlayerControls(const PlayerControls&) = delete;
  PlayerControls& operator=(const PlayerControls&) = delete;
  ~PlayerControls();

  // Destroys the set; the map and action pointers read as none afterwards.
  void Dispose();

  const std::optional<engine::InputBinding>& bindingMask() const { return asset->BindingMask(); }
  void bindingMask(std::optional<engine::InputBinding> mask) { asset->SetBindingMask(std::move(mask)); }
  const std::optional<std::vector<engine::InputDevice>>& devices() const { return asset->Devices(); }
  void devices(std::optional<std::vector<engine::InputDevice>> list) { asset->SetDevices(std::move(list)); }
  const std::vector<std::string>& controlSchemes() const { return asset->ControlSchemes(); }

  bool Contains(const engine::InputAction& action) const { return asset && asset->Contains(action); }
  // Every action of the set, in order.
  std::vector<engine::InputAction*> GetEnumerator() const;
  void Enable() { asset->Enable(); }
  void Disable() { asset->Disable(); }
  DefaultActions Default() { return DefaultActions{this}; }

  // Read-only outside this class: only Dispose replaces it.
  std::unique_ptr<engine::ActionSet> asset;
  engine::ActionMap* m_Default = nullptr;
  IDefaultActions* m_DefaultActionsCallbackInterface = nullptr;
  engine::InputAction* m_Default_Fireball = nullptr;
  engine::InputAction* m_Default_Move = nullptr;
  engine::InputAction* m_Default_Talent1 = nullptr;
  engine::InputAction* m_Default_Talent2 = nullptr;
  engine::InputAction* m_Default_Talent3 = nullptr;

 private:
  // What SetCallbacks added, so that the next call takes exactly those off again.
  std::vector<std::pair<engine::InputAction*, engine::ActionHandlerId>> callbackHandlers_;
};
