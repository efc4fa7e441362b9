#pragma once
// The Controls window (ControlsWindow) and the button that opens it, for the menu's settings panel
// and the match's pause panel. One look in both: a dim veil that takes every press, and a box of
// 1000 × 1000 reference pixels (it fits the menu's and the HUD's canvases on every window shape)
// with the title, the two column heads, one row per rebindable control (its name, a key cell and a
// gamepad cell; a cell is left out where the control has no such binding), the message line, and
// the "Reset to defaults" and Back buttons. Every cell and button is a plain engine button, so
// the mouse, the keyboard focus and the d-pad reach them.

namespace engine {
class Button;
class GameObject;
class World;
struct UiPlacement;
}  // namespace engine

class ControlsWindow;

namespace content {

inline constexpr float kControlsBoxSide = 1000.0f;

// Makes the window under `parent`, hidden until opened; `hiddenWhileOpen` (the panel it is
// opened from) is hidden while it is open.
ControlsWindow& BuildControlsWindow(engine::World& w, engine::GameObject& parent,
                                    engine::GameObject& hiddenWhileOpen);

// A button captioned "Controls" that opens `window`, in the HUD's text style.
engine::Button& CreateControlsButton(engine::World& w, engine::GameObject& parent,
                                     const engine::UiPlacement& at, ControlsWindow& window);

}  // namespace content
