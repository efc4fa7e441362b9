#include "engine/input/input_action_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform.h"

namespace engine {

namespace {

static_assert(static_cast<int>(GamepadControl::kButtonSouth) == SDL_CONTROLLER_BUTTON_A);
static_assert(static_cast<int>(GamepadControl::kButtonWest) == SDL_CONTROLLER_BUTTON_X);
static_assert(static_cast<int>(GamepadControl::kStart) == SDL_CONTROLLER_BUTTON_START);
static_assert(static_cast<int>(GamepadControl::kDpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(kGamepadButtonCount == SDL_CONTROLLER_BUTTON_MISC1);
static_assert(kGamepadButtonCount + 4 <= 32, "ControlsInUse keeps buttons, sticks and triggers in 32 bits");

// SDL axes run from -32768 to 32767; the clamp turns the lowest value, about -1.00003 after the
// division, into -1.
float Axis(SDL_GameController* c, SDL_GameControllerAxis axis) {
  return std::clamp(static_cast<float>(SDL_GameControllerGetAxis(c, axis)) / 32767.0f, -1.0f, 1.0f);
}

// The absolute value lets a stick axis at -0.8 outrank another pad's 0.5; the sign stays in the
// value that is returned.
float Actuation(Vec2 value, bool vector2) { return vector2 ? glm::length(value) : std::fabs(value.x); }

}  // namespace

InputActionSystem::InputActionSystem(World& world) : WorldSystem(world), input_(world.System<InputSystem>()) {
  listener_ = input_.AddListener([this](const SDL_Event& e) { OnEvent(e); });
}

InputActionSystem::~InputActionSystem() {
  // The InputSystem was made before this system, so it is destroyed after it.
  input_.RemoveListener(listener_);
  // The handles must be closed while the controller subsystem is still running, so this comes
  // before SDL_QuitSubSystem.
  for (Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
  pads_.clear();
  if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The caller owns the returned set and must keep it for as long as its actions should fire. A
// missing resource throws AuthoringError, as does a faulty description, and then nothing has been
// connected.
std::unique_ptr<ActionSet> InputActionSystem::Load(std::string_view resourcePath) {
  const std::optional<std::string> text = world_.System<Platform>().GetResources().LoadText(resourcePath);
  if (!text) throw AuthoringError(std::string(resourcePath), "", "no such resource");
  std::unique_ptr<ActionSet> set = ActionSet::FromJson(*text, resourcePath);
  Connect(*set);
  return set;
}

void InputActionSystem::Connect(ActionSet& set) {
  for (const Ref<ActionSet>& s : sets_) {
    if (s.Get() == &set) return;
  }
  sets_.emplace_back(&set);
  if (!overrides_.empty()) set.ApplyBindingOverrides(overrides_);
}

void InputActionSystem::SetBindingOverrides(std::vector<BindingOverride> overrides) {
  overrides_ = std::move(overrides);
  for (const Ref<ActionSet>& s : sets_) {
    if (ActionSet* set = s.Get()) set->ApplyBindingOverrides(overrides_);
  }
}

std::optional<ControlPath> InputActionSystem::ActuatedControl(ControlDevice device, bool vector2) const {
  const auto pressed = [&](const ControlPath& c) {
    return Actuation(ReadControl(c), c.IsVector2()) >= InputAction::kPressPoint;
  };
  ControlPath c;
  c.device = device;
  if (device == ControlDevice::kKeyboard) {
    if (vector2) return std::nullopt;
    for (const Key key : NameableKeys()) {
      c.key = key;
      if (pressed(c)) return c;
    }
    return std::nullopt;
  }
  if (vector2) {
    for (const GamepadControl g :
         {GamepadControl::kLeftStick, GamepadControl::kRightStick, GamepadControl::kDpad}) {
      c.gamepad = g;
      if (pressed(c)) return c;
    }
    return std::nullopt;
  }
  for (int g = 0; g <= static_cast<int>(GamepadControl::kRightTrigger); ++g) {
    c.gamepad = static_cast<GamepadControl>(g);
    if (c.gamepad != GamepadControl::kGuide && pressed(c)) return c;
  }
  return std::nullopt;
}

void InputActionSystem::SetSuspended(bool suspended) {
  if (suspended == suspended_) return;
  suspended_ = suspended;
  if (suspended) {
    for (const Ref<ActionSet>& s : sets_) {
      ActionSet* set = s.Get();
      if (!set) continue;
      for (size_t m = 0; m < set->MapCount(); ++m) {
        ActionMap& map = set->Map(m);
        if (!map.Enabled()) continue;
        suspendedSets_.push_back(s);
        suspendedMaps_.push_back(map.Name());
        map.Disable();
      }
    }
    return;
  }
  for (size_t i = 0; i < suspendedSets_.size(); ++i) {
    if (ActionSet* set = suspendedSets_[i].Get()) {
      if (ActionMap* map = set->TryFindMap(suspendedMaps_[i])) map->Enable();
    }
  }
  suspendedSets_.clear();
  suspendedMaps_.clear();
}

void InputActionSystem::Disconnect(ActionSet& set) {
  std::erase_if(sets_, [&](const Ref<ActionSet>& s) { return s.Get() == &set; });
}

Vec2 InputActionSystem::ReadControl(const ControlPath& control) const {
  if (control.device == ControlDevice::kKeyboard) {
    // A key tapped within one frame is down this frame without being held.
    return Vec2(input_.KeyHeld(control.key) || input_.KeyDown(control.key) ? 1.0f : 0.0f, 0.0f);
  }
  const bool vector2 = control.IsVector2();
  // The virtual pad is the starting candidate and a real pad must exceed it strictly, so it wins a
  // tie. For a stick the whole vector of one pad is taken; axes of different pads are not mixed.
  Vec2 best = virtual_.Read(control.gamepad);
  for (const Pad& pad : pads_) {
    const Vec2 v = pad.state.Read(control.gamepad);
    if (Actuation(v, vector2) > Actuation(best, vector2)) best = v;
  }
  return best;
}

std::vector<InputDevice> InputActionSystem::Devices() const {
  std::vector<InputDevice> out{{ControlDevice::kKeyboard, 0},
                               {ControlDevice::kGamepad, InputDevice::kVirtualGamepadId}};
  for (const Pad& pad : pads_) out.push_back({ControlDevice::kGamepad, pad.instanceId});
  return out;
}

Vec2 InputActionSystem::ReadControlOn(const ControlPath& control,
                                      const std::vector<InputDevice>& devices) const {
  const auto listed = [&](ControlDevice kind, int32_t id) {
    return std::find(devices.begin(), devices.end(), InputDevice{kind, id}) != devices.end();
  };
  if (control.device == ControlDevice::kKeyboard) {
    return listed(ControlDevice::kKeyboard, 0) ? ReadControl(control) : Vec2(0.0f);
  }
  const bool vector2 = control.IsVector2();
  Vec2 best(0.0f);
  if (listed(ControlDevice::kGamepad, InputDevice::kVirtualGamepadId)) best = virtual_.Read(control.gamepad);
  for (const Pad& pad : pads_) {
    if (!listed(ControlDevice::kGamepad, pad.instanceId)) continue;
    const Vec2 v = pad.state.Read(control.gamepad);
    if (Actuation(v, vector2) > Actuation(best, vector2)) best = v;
  }
  return best;
}

void InputActionSystem::OnInput() {
  if (!controllersStarted_ && SDL_WasInit(SDL_INIT_VIDEO)) StartControllers();
  if (controllersStarted_) ReadPads();
  if (const std::optional<InputSource> source = input_.SourceThisFrame()) lastSource_ = *source;
  if (GamepadCameIntoUse()) lastSource_ = InputSource::kGamepad;
  std::erase_if(sets_, [](const Ref<ActionSet>& s) { return !s; });
  const double time = world_.GetClock().RealTime();
  // By index: a handler may connect another set, which then runs in this frame too.
  for (size_t i = 0; i < sets_.size(); ++i) {
    if (ActionSet* set = sets_[i].Get()) set->Update(*this, time);
  }
}

uint32_t InputActionSystem::ControlsInUse(const GamepadState& pad) {
  uint32_t bits = 0;
  for (size_t b = 0; b < pad.buttons.size(); ++b) {
    if (pad.buttons[b]) bits |= 1u << b;
  }
  // A real pad's sticks have been through the dead zone already; the virtual pad reads as set.
  const Vec2 sticks[] = {pad.leftStick, pad.rightStick};
  const float triggers[] = {pad.leftTrigger, pad.rightTrigger};
  uint32_t bit = 1u << kGamepadButtonCount;
  for (const Vec2 stick : sticks) {
    if (stick.x != 0.0f || stick.y != 0.0f) bits |= bit;
    bit <<= 1;
  }
  for (const float trigger : triggers) {
    if (trigger >= kTriggerAtRest) bits |= bit;
    bit <<= 1;
  }
  return bits;
}

bool InputActionSystem::GamepadCameIntoUse() {
  bool cameIntoUse = false;
  const auto note = [&](const GamepadState& state, uint32_t& inUse) {
    const uint32_t now = ControlsInUse(state);
    if ((now & ~inUse) != 0) cameIntoUse = true;
    inUse = now;
  };
  note(virtual_, virtualInUse_);
  for (Pad& pad : pads_) note(pad.state, pad.inUse);
  return cameIntoUse;
}

void InputActionSystem::StartControllers() {
  controllersStarted_ = true;  // tried once, whatever the outcome
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    log::Warn(std::string("input: no game controllers (") + SDL_GetError() + ")");
    controllersStarted_ = false;
    return;
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

void InputActionSystem::Open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // The instance id can be asked for before opening, so a pad already held is recognised without
  // opening a second handle that would need its own close.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (const Pad& pad : pads_) {
    if (pad.instanceId == id) return;  // the added event of a pad opened by the first scan
  }
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    log::Warn(std::string("input: a game controller does not open (") + SDL_GetError() + ")");
    return;
  }
  Pad pad;
  pad.controller = controller;
  pad.instanceId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // From here the entry in pads_ owns the handle; Close and the destructor are the places that
  // release it.
  pads_.push_back(pad);
  const char* name = SDL_GameControllerName(controller);
  log::Info(std::string("input: game controller connected: ") + (name ? name : "unnamed"));
}

void InputActionSystem::Close(int32_t instanceId) {
  for (auto it = pads_.begin(); it != pads_.end(); ++it) {
    if (it->instanceId != instanceId) continue;
    SDL_GameControllerClose(it->controller);
    pads_.erase(it);
    // Prompts for a pad that is gone would name buttons the player no longer holds.
    if (pads_.empty() && lastSource_ == InputSource::kGamepad) lastSource_ = InputSource::kKeyboardMouse;
    log::Info("input: game controller disconnected");
    return;
  }
}

void InputActionSystem::OnEvent(const SDL_Event& e) {
  if (!controllersStarted_) return;
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // In an added event SDL's "which" is a device index, as Open expects; in removal and button
      // events it is the instance id.
      Open(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      Close(e.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      for (Pad& pad : pads_) {
        // SDL also reports buttons past the dpad, such as paddles; the bound keeps them from
        // indexing beyond pressedSinceRead.
        if (pad.instanceId == e.cbutton.which && e.cbutton.button < kGamepadButtonCount) {
          pad.pressedSinceRead[e.cbutton.button] = true;
        }
      }
      break;
    default:
      break;
  }
}

void InputActionSystem::ReadPads() {
  // A pad whose removal event went missing is noticed here.
  for (size_t i = pads_.size(); i-- > 0;) {
    if (!SDL_GameControllerGetAttached(pads_[i].controller)) Close(pads_[i].instanceId);
  }
  for (Pad& pad : pads_) {
    SDL_GameController* c = pad.controller;
    for (int b = 0; b < kGamepadButtonCount; ++b) {
      const bool held = SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(b)) != 0;
      // A button pressed and let go between two reads is no longer held, but its recorded press
      // makes it read as down for this one frame.
      pad.state.buttons[static_cast<size_t>(b)] = held || pad.pressedSinceRead[static_cast<size_t>(b)];
    }
    // Cleared only after all buttons have used it; otherwise a tap would either be lost or stay
    // down in later frames.
    pad.pressedSinceRead.fill(false);
    // SDL's stick y grows downward; ours grows upward.
    pad.state.leftStick = GamepadState::ApplyStickDeadZone(
        Vec2(Axis(c, SDL_CONTROLLER_AXIS_LEFTX), -Axis(c, SDL_CONTROLLER_AXIS_LEFTY)));
    pad.state.rightStick = GamepadState::ApplyStickDeadZone(
        Vec2(Axis(c, SDL_CONTROLLER_AXIS_RIGHTX), -Axis(c, SDL_CONTROLLER_AXIS_RIGHTY)));
    // Triggers rest at 0 and have no negative side, so anything below 0 is cut off. Unlike the
    // sticks, they get no dead zone.
    pad.state.leftTrigger = std::max(0.0f, Axis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    pad.state.rightTrigger = std::max(0.0f, Axis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  }
}

}  // namespace engine
