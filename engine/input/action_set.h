#pragma once
// Input action sets: named actions ("Fireball", "Move") bound to device controls, built from a JSON
// description of this shape (ids are free text, kept for reference):
//
//   { "name": "PlayerControls",
//     "maps": [ { "name": "Default", "id": "...",
//                 "actions":  [ { "name": "Move", "type": "Value", "id": "...",
//                                 "expectedControlType": "Vector2", "processors": "", "interactions": "" } ],
//                 "bindings": [ { "name": "", "id": "...", "path": "<Gamepad>/leftStick",
//                                 "interactions": "", "processors": "InvertVector2", "groups": "",
//                                 "action": "Move", "isComposite": false, "isPartOfComposite": false } ] } ],
//     "controlSchemes": [] }
//
// Map and action names are not empty and hold no '/' (it parts the two in "Map/Action" paths).
// Action types: "Button" and "Value" (the default). Expected control types: "" (any), "Button",
// "Key", "Axis", "Analog" (one number), "Vector2", "Stick", "Dpad" (2D). Control paths: see
// control_path.h. Processors, in a comma-separated list, each with optional parameters in
// parentheses: "InvertVector2" (invertX, invertY; both true by default: negates the 2D value),
// "ScaleVector2" (x, y), "Invert" and "Scale" (factor) on one-number values. A binding's
// processors apply first, then its action's. Processor names compare without regard to case.
// Interactions and composite bindings are not supported. Any fault in a description (bad JSON, a
// missing or mistyped field, an unknown type, path, processor or action name, a control that
// does not fit its action) throws AuthoringError naming the origin (the file) and the entry.
//
// Events. Each enabled map is evaluated once per update (once per frame, in step 1, by the
// InputActionSystem). An action's value is that of the binding actuated furthest (the first on a
// tie), after processors.
//   Button actions: started and then performed when the actuation (a button 0 or 1, a trigger 0 to
//     1, the length of a 2D value) reaches kPressPoint; cancelled when it falls below
//     kReleasePoint. A control already held down when the map is enabled must be let go first.
//   Value actions: started and then performed when the value leaves zero, performed again on
//     every change, cancelled when it returns to zero. A control already actuated when the map is
//     enabled counts as a change at the first update.
// Disabling a map cancels its actions in progress (their cancelled handlers run inside Disable) and
// then delivers nothing until it is enabled again. Handlers may enable or disable maps and add or
// remove handlers while they run; they must not destroy the set that is calling them.
//
// Owned handlers. A component that adds a handler passes itself as the owner, as it owns its
// routines and delayed calls: once the owner is removed (at the end of the frame its removal was
// asked in, with its object or alone) the handler is never called again and is dropped at the next
// update. An owner switched off or disabled keeps its handlers. Handlers added without an owner
// live until RemoveHandler or the end of the set; their captures must outlive them.
// Lookups of unknown map or action names throw AuthoringError; the TryFind forms return nullptr.
//
// Limits. A set's binding mask, when it has one, leaves out every binding it does not match: a
// mask's path, if not empty, must name the binding's control, and its groups, if not empty, must
// share one group with the binding's (groups are lists parted by ';'). A set's device list, when
// it has one, has its bindings read on those devices only. Both take effect at the next update.
//
// Rebinding. An action's binding may be given another control of the same device (a key for a
// key, a pad control for a pad control) that gives the same kind of value (one number or 2D):
// OverrideBinding replaces the control of the action's first binding on the path's device; the
// description's own path stays in the binding as its default, and RemoveBindingOverrides puts every
// default back. The binding's processors stay. Takes effect at the next update; an action in
// progress is cancelled then if its new control is not actuated.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/authoring_error.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/input/control_path.h"

namespace engine {

class ActionMap;
class ActionSet;
class Component;
class InputAction;

enum class ActionType : uint8_t { kButton, kValue };

enum class ActionPhase : uint8_t {
  kDisabled,   // its map is disabled
  kWaiting,    // enabled, not actuated
  kStarted,    // events only: the actuation has begun
  kPerformed,  // actuated (and, in events, a new value)
  kCancelled,  // events only: the actuation has ended
};

// What a handler is told about one event.
struct ActionContext {
  InputAction& action;
  ActionPhase phase;  // kStarted, kPerformed or kCancelled
  Vec2 value;         // the action's value at the event; zero for cancelled
  double time;        // real seconds (the World clock's RealTime) of the update that raised it

  // A one-number value, or the length of a 2D value.
  float ReadFloat() const;
  // A 2D value, or (value, 0) for a one-number action.
  Vec2 ReadVector2() const;
};

using ActionHandler = std::function<void(const ActionContext&)>;
using ActionHandlerId = uint32_t;  // 0 is none

// One processor of a binding or action, parsed from the description.
struct ActionProcessor {
  enum class Kind : uint8_t { kInvert, kInvertVector2, kScale, kScaleVector2 };
  Kind kind = Kind::kInvert;
  Vec2 factor{-1.0f};  // what the value is multiplied by, per component
  Vec2 Apply(Vec2 value) const { return value * factor; }
};

// One binding of a control to an action.
struct InputBinding {
  std::string name;
  std::string id;
  std::string path;  // as written, e.g. "<Gamepad>/leftStick", or as overridden
  std::string groups;
  std::string processorsText;
  ControlPath control;
  std::vector<ActionProcessor> processors;
  InputAction* action = nullptr;
  std::string defaultPath;  // as the description wrote it
  ControlPath defaultControl;

  bool IsOverridden() const { return !(control == defaultControl); }
};

// Why a rebinding was not taken (ActionSet::OverrideBinding).
enum class BindingOverrideResult : uint8_t {
  kApplied,
  kUnknownPath,  // no control this engine knows
  kNoBinding,    // the action has no binding on the path's device
  kWrongKind,    // a 2D control for a one-number binding, or the other way round
};

// One rebinding as kept outside a set (stored settings): the set's name, the action ("Map/Action"
// or a name) and the new control's path. The path's device picks the binding (see "Rebinding").
struct BindingOverride {
  std::string set;
  std::string action;
  std::string path;
  friend bool operator==(const BindingOverride&, const BindingOverride&) = default;
};

class InputAction {
 public:
  // Actuation at which a Button action is performed, and below which it is cancelled again.
  static constexpr float kPressPoint = 0.5f;
  static constexpr float kReleasePoint = 0.375f;

  InputAction(const InputAction&) = delete;
  InputAction& operator=(const InputAction&) = delete;

  const std::string& Name() const { return name_; }
  const std::string& Id() const { return id_; }
  ActionType Type() const { return type_; }
  const std::string& ExpectedControlType() const { return expectedControlType_; }
  // Its value is 2D (Move on a stick) rather than one number.
  bool IsVector2() const { return vector2_; }
  ActionMap& Map() const { return *map_; }
  const std::vector<const InputBinding*>& Bindings() const { return bindings_; }
  // The first binding that reads a control of `device`, or nullptr; the one a rebinding replaces.
  const InputBinding* FirstBinding(ControlDevice device) const;
  // The display name (ControlDisplayName) of the control of the action's first binding on `device`
  // that its set's mask admits, as bound now; "" when there is none. What a prompt shows for "press
  // this to cast".
  std::string ControlName(ControlDevice device) const;

  ActionPhase Phase() const { return phase_; }
  bool Enabled() const { return phase_ != ActionPhase::kDisabled; }
  // Started or performed and not yet cancelled.
  bool IsInProgress() const { return phase_ == ActionPhase::kPerformed; }
  // The value as of the last update; zero unless in progress.
  float ReadFloat() const;
  Vec2 ReadVector2() const;

  // --- handlers, called in the order they were added ---
  ActionHandlerId OnStarted(ActionHandler handler) {
    return AddHandler(ActionPhase::kStarted, std::move(handler));
  }
  ActionHandlerId OnPerformed(ActionHandler handler) {
    return AddHandler(ActionPhase::kPerformed, std::move(handler));
  }
  ActionHandlerId OnCancelled(ActionHandler handler) {
    return AddHandler(ActionPhase::kCancelled, std::move(handler));
  }
  // The same, owned by a component: gone once the owner is removed. An owner already removed
  // gets no handler (0).
  ActionHandlerId OnStarted(Component& owner, ActionHandler handler);
  ActionHandlerId OnPerformed(Component& owner, ActionHandler handler);
  ActionHandlerId OnCancelled(Component& owner, ActionHandler handler);
  // Unknown or already removed ids are ignored.
  void RemoveHandler(ActionHandlerId id);
  // Handlers that can still be called: not removed, and not owned by a removed component.
  size_t HandlerCount() const;

 private:
  friend class ActionMap;
  friend class ActionSet;
  struct Handler {
    ActionHandlerId id;
    ActionPhase phase;
    ActionHandler call;
    std::shared_ptr<LifeToken> owner;  // the owning component's life; null when not owned
    bool removed;
    bool Gone() const { return removed || (owner && !owner->alive); }
  };

  InputAction() = default;
  ActionHandlerId AddHandler(ActionPhase phase, ActionHandler handler,
                             std::shared_ptr<LifeToken> owner = nullptr);
  ActionHandlerId AddOwnedHandler(ActionPhase phase, Component& owner, ActionHandler handler);
  // Drops the handlers of removed owners (marks them while a delivery is under way).
  void ForgetRemovedOwners();
  void Evaluate(const ControlReader& controls, double time);
  // Runs the handlers of one phase; returns false once the map has been disabled meanwhile.
  bool Deliver(ActionPhase phase, double time, bool evenIfDisabled = false);
  void OnMapEnabled();
  void OnMapDisabled(double time);

  std::string name_;
  std::string id_;
  std::string expectedControlType_;
  std::vector<ActionProcessor> processors_;
  std::vector<const InputBinding*> bindings_;
  std::deque<Handler> handlers_;  // a deque keeps handlers in place while one of them adds another
  ActionMap* map_ = nullptr;
  Vec2 value_{0.0f};
  ActionHandlerId nextHandler_ = 1;
  int delivering_ = 0;
  ActionType type_ = ActionType::kValue;
  ActionPhase phase_ = ActionPhase::kDisabled;
  bool vector2_ = false;
  bool firstUpdate_ = false;   // the map was just enabled
  bool awaitRelease_ = false;  // a Button held at enabling: wait for it to be let go
};

class ActionMap {
 public:
  ActionMap(const ActionMap&) = delete;
  ActionMap& operator=(const ActionMap&) = delete;

  const std::string& Name() const { return name_; }
  const std::string& Id() const { return id_; }
  ActionSet& Set() const { return *set_; }

  size_t ActionCount() const { return actions_.size(); }
  InputAction& Action(size_t index) const { return *actions_[index]; }
  // The action of that name (exact spelling); throws AuthoringError if the map has none.
  InputAction& FindAction(std::string_view name) const;
  InputAction* TryFindAction(std::string_view name) const;
  const std::vector<std::unique_ptr<InputBinding>>& Bindings() const { return bindings_; }

  // Maps start disabled.
  void Enable();
  void Disable();
  bool Enabled() const { return enabled_; }

 private:
  friend class ActionSet;
  ActionMap() = default;

  std::string name_;
  std::string id_;
  std::vector<std::unique_ptr<InputAction>> actions_;
  std::vector<std::unique_ptr<InputBinding>> bindings_;
  ActionSet* set_ = nullptr;
  bool enabled_ = false;
};

// A set of action maps. Referable, so that the InputActionSystem lets go of a set once it is gone.
class ActionSet : public Referable {
 public:
  // Builds a set from its JSON description; `origin` (usually the file) prefixes every error.
  static std::unique_ptr<ActionSet> FromJson(std::string_view json, std::string_view origin);

  const std::string& Name() const { return name_; }
  const std::string& Origin() const { return origin_; }
  const std::vector<std::string>& ControlSchemes() const { return controlSchemes_; }

  size_t MapCount() const { return maps_.size(); }
  ActionMap& Map(size_t index) const { return *maps_[index]; }
  // The map of that name (exact spelling); throws AuthoringError if the set has none.
  ActionMap& FindMap(std::string_view name) const;
  ActionMap* TryFindMap(std::string_view name) const;
  // "Map/Action", or an action name looked for in every map in order; throws AuthoringError.
  InputAction& FindAction(std::string_view nameOrPath) const;
  InputAction* TryFindAction(std::string_view nameOrPath) const;
  bool Contains(const InputAction& action) const { return &action.Map().Set() == this; }
  // Calls fn(InputAction&) for every action of every map, in order.
  template <class F>
  void ForEachAction(F&& fn) const {
    for (const auto& map : maps_) {
      for (const auto& action : map->actions_) fn(*action);
    }
  }

  // Enables or disables every map.
  void Enable();
  void Disable();

  // --- limits (see "Limits" above); none at first ---
  const std::optional<InputBinding>& BindingMask() const { return bindingMask_; }
  // A mask whose path names no known control throws AuthoringError.
  void SetBindingMask(std::optional<InputBinding> mask);
  // Whether a binding is read under the current mask.
  bool MaskAdmits(const InputBinding& binding) const;
  const std::optional<std::vector<InputDevice>>& Devices() const { return devices_; }
  void SetDevices(std::optional<std::vector<InputDevice>> devices) { devices_ = std::move(devices); }

  // --- rebinding (see "Rebinding" above) ---
  BindingOverrideResult OverrideBinding(InputAction& action, std::string_view path);
  void RemoveBindingOverrides();
  // Removes every override, then applies those of `overrides` that name this set. One that names an
  // action the set lacks, or cannot be applied, is skipped with a log line; returns how many applied.
  int ApplyBindingOverrides(const std::vector<BindingOverride>& overrides);

  // Drops the handlers of removed owners, then evaluates every enabled map once against the
  // controls and delivers the events; `time` is handed to the handlers. The InputActionSystem calls
  // this once per frame; tests may call it with a reader of their own. A call from inside a handler
  // is ignored.
  void Update(const ControlReader& controls, double time);

 private:
  friend class ActionMap;
  ActionSet() = default;

  std::string name_;
  std::string origin_;
  std::vector<std::string> controlSchemes_;
  std::vector<std::unique_ptr<ActionMap>> maps_;
  std::optional<InputBinding> bindingMask_;
  std::optional<std::vector<InputDevice>> devices_;
  double lastTime_ = 0.0;
  bool updating_ = false;
};

}  // namespace engine
