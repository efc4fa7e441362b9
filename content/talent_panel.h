#pragma once
// The talent panel of the match HUD and its top-talent strip.
//
//   "Talent Panel"  bottom centre (raised over the joystick and the cast button on a narrow
//                   screen): the title, three cards (Buttons bound to TalentPicked 0, 1, 2, each
//                   with its talent's icon and name and the key that takes it), the pending count
//                   and the automatic pick. Its Animator plays the panel's states
//                   (Animations/talent_panel.json) and its TalentManager passes the "Picked"
//                   animations' events on. Transparent, so out of the way, while no pick is offered.
//   "Top Talents"   a column of ten slots on the right under the pause button, one per talent that
//                   can be gained, shown from the first pick on, with the count from the second.

namespace engine {
class GameObject;
class World;
}  // namespace engine

class GUIManager;

namespace content {

inline constexpr const char* kTalentPanelController = "Animations/talent_panel.json";

// Makes both under the HUD group and fills the GUIManager's talent fields; returns the panel.
engine::GameObject& BuildTalentPanel(engine::World& world, engine::GameObject& hudGroup, GUIManager& gui);

}  // namespace content
