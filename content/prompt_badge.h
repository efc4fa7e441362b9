#pragma once
// Prompt badges of the match HUD: a gold plate on a button with the name of the key or pad button
// that presses it, in the HUD's dark ember text, which ControlPrompts fills, sizes and hides.

#include "match_ui/control_prompts.h"

namespace engine {
class GameObject;
class World;
struct UiPlacement;
}  // namespace engine

namespace content {

// Makes a badge named "Key" under `parent`, placed by `at` at its narrowest (its width then grows
// toward `maxWidth` away from the pivot), and adds it to `prompts` for `control`.
void AddPromptBadge(engine::World& world, engine::GameObject& parent,
                                       const engine::UiPlacement& at, ControlPrompts& prompts,
                                       ControlPrompts::Control control, float fontSize, float maxWidth);

}  // namespace content
