#pragma once
// Control names for prompts: what the player reads on a button of the HUD to learn which key or pad
// button acts on it. Keys are named by SDL by their position on a US keyboard, as bindings name
// them ("Space", "1", "Left Shift"); gamepad controls by the standard layout that SDL maps every pad
// to, the Xbox one: "A" (South), "B" (East), "X" (West), "Y" (North), "LB", "RT", "Start", the
// d-pad's buttons with arrows ("D-pad ↑"), ... Names are UTF-8.
//
// The name of what an action is bound to comes from the binding that the action is read through,
// so that a binding changed at run time is named as it is now.

#include <optional>
#include <string>

#include "engine/input/control_path.h"

namespace engine {

class InputAction;

// The control of the first binding of `action` on a device of kind `device` that its set reads
// (the binding mask admits it); none when the action has none.
std::optional<ControlPath> BoundControl(const InputAction& action, ControlDevice device);

// The control's name as a prompt shows it; "" for a key that has no name.
std::string ControlDisplayName(const ControlPath& control);

}  // namespace engine
