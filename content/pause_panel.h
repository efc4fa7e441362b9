#pragma once
// The pause button and the pause panel of the match HUD.
//
//   "Pause Button"  top right: opens the panel (GUIManager::OnPausePressed); Escape and the
//                   gamepad's Start do the same (HudControls).
//   "Pause Panel"   a dimmed screen that takes every press, with a box in the middle: "Paused", the
//                   music and sound switches with their volumes, the Controls button (the Controls
//                   window takes the box's place while open), the line saying that the panel opened
//                   as the window lost its focus (GUIManager::focusPauseLine, shown for that pause
//                   only), "Leave the match?" and the Yes (to the main menu) and No (back to the
//                   match) buttons. Hidden until opened; the match runs on behind it.

namespace engine {
class Button;
class GameObject;
class World;
}  // namespace engine

class GUIManager;

namespace content {

// Makes both under the HUD group (after everything else, so that the panel covers the HUD) and
// sets GUIManager::pausePanel; returns the panel.
engine::GameObject& BuildPausePanel(engine::World& world, engine::GameObject& hudGroup, GUIManager& gui);

// Binds the HUD operation to the button with the interface's click sound first.
void BindWithSound(engine::Button& button, GUIManager& gui, void (GUIManager::*operation)());

}  // namespace content
