#pragma once
// InputActionSystem: evaluates the connected action sets once per frame, in step 1, right after
// the InputSystem has read this frame's events, against the gamepads and the keyboard.
//
// Gamepads come through SDL's game-controller API once a window exists (SDL's video is running;
// headless runs have none): every controller already plugged in is opened, and controllers
// plugged in or pulled out later are picked up from the device events the InputSystem pumps. A
// button pressed and released between two frames still counts as pressed for one frame. Beside
// the real gamepads there is one virtual gamepad that tests and recorded input set by hand; it
// reads like any other, and where several gamepads are actuated the one pushed furthest counts.
//
// It also keeps which kind of device the player used last (LastSource), for prompts: the keyboard
// and mouse until something else is used, then whatever gave the last meaningful input. A gamepad
// counts when one of its controls comes into use: a button pressed, a stick pushed out of its dead
// zone (noise inside it is nothing), a trigger pulled past kTriggerAtRest; a stick held still out
// counts once. Within one frame a gamepad counts over the keyboard, mouse and touch. Once the last
// real gamepad is pulled out while it was the one in use, the keyboard and mouse are again.
//
// Rebinding. The system keeps one list of binding overrides (action_set.h, "Rebinding") for the
// whole run: every set connected from then on gets the overrides that name it, and a new list is
// applied at once to every connected set (their description's defaults first, then the list).
//
// Suspension. While suspended (a prompt waiting for the control to bind), every map that was
// enabled is disabled, cancelling what was in progress, and nothing is delivered; resuming enables
// those maps again, where a button still held from the prompt waits to be let go.
//
// A component that listens to actions adds its handlers with itself as the owner
// (action.OnPerformed(*this, ...)): they end with it, like its routines and delayed calls, and are
// dropped at the next frame's input step (action_set.h, "Owned handlers").

#include <SDL_events.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/input/action_set.h"
#include "engine/input/gamepad.h"

typedef struct _SDL_GameController SDL_GameController;

namespace engine {

class InputSystem;

class InputActionSystem : public WorldSystem, public ControlReader {
 public:
  explicit InputActionSystem(World& world);
  ~InputActionSystem() override;

  // Right after the InputSystem: actions read the devices as they are this frame.
  int Order() const override { return kInputActionsOrder; }

  // Builds an action set from a JSON resource (e.g. "Input/PlayerControls.json") and connects it.
  // A missing resource or a fault in it throws AuthoringError naming the file and the entry.
  std::unique_ptr<ActionSet> Load(std::string_view resourcePath);
  // The set is evaluated every frame from now on, until it is disconnected or destroyed.
  void Connect(ActionSet& set);
  void Disconnect(ActionSet& set);

  // The virtual gamepad: set its buttons, sticks and triggers (read as set, with no dead zone);
  // they are read at the next frame.
  GamepadState& VirtualGamepad() { return virtual_; }
  // Real gamepads connected now.
  int GamepadCount() const { return static_cast<int>(pads_.size()); }

  // A trigger pulled less than this is at rest for LastSource.
  static constexpr float kTriggerAtRest = 0.2f;
  // The kind of device of the last meaningful input, as of this frame's input step.
  InputSource LastSource() const { return lastSource_; }

  // The keyboard, the virtual gamepad and every real gamepad connected now, for an action set's
  // device list.
  std::vector<InputDevice> Devices() const;

  // --- rebinding ---
  const std::vector<BindingOverride>& BindingOverrides() const { return overrides_; }
  void SetBindingOverrides(std::vector<BindingOverride> overrides);

  // A control of `device` actuated now past InputAction::kPressPoint, for a prompt that binds it:
  // with `vector2`, a stick or the d-pad (as "dpad"); otherwise a key that a path can name, or a
  // pad button or trigger (the guide button never). The first in control order; none if none is.
  std::optional<ControlPath> ActuatedControl(ControlDevice device, bool vector2) const;

  // --- suspension ---
  void SetSuspended(bool suspended);
  bool Suspended() const { return suspended_; }

  Vec2 ReadControl(const ControlPath& control) const override;
  Vec2 ReadControlOn(const ControlPath& control, const std::vector<InputDevice>& devices) const override;
  void OnInput() override;

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    int32_t instanceId = -1;
    GamepadState state;
    std::array<bool, kGamepadButtonCount> pressedSinceRead{};
    uint32_t inUse = 0;  // ControlsInUse of the last frame
  };

  // One bit per button, stick and trigger of `pad` that is actuated now.
  static uint32_t ControlsInUse(const GamepadState& pad);
  // Whether a control of any gamepad came into use this frame; remembers what is in use now.
  bool GamepadCameIntoUse();

  void OnEvent(const SDL_Event& event);
  void StartControllers();
  void Open(int deviceIndex);
  void Close(int32_t instanceId);
  void ReadPads();

  InputSystem& input_;
  int listener_ = 0;
  std::vector<Pad> pads_;
  std::vector<Ref<ActionSet>> sets_;
  std::vector<BindingOverride> overrides_;
  std::vector<Ref<ActionSet>> suspendedSets_;  // with the maps enabled when suspended
  std::vector<std::string> suspendedMaps_;     // beside suspendedSets_, one map name each
  GamepadState virtual_;
  uint32_t virtualInUse_ = 0;
  InputSource lastSource_ = InputSource::kKeyboardMouse;
  bool controllersStarted_ = false;
  bool suspended_ = false;
};

}  // namespace engine
