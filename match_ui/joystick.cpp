#include "match_ui/joystick.h"

class PlayerControls {};

// Placeholder until the joystick's own code lands.
engine::Ref<Joystick> Joystick::instance;
Joystick::Joystick() = default;
Joystick::~Joystick() = default;
void Joystick::FireballPressed() {}
void Joystick::OnCreate() { instance = this; }
void Joystick::OnEnable() {}
void Joystick::OnDisable() {}
void Joystick::OnFrame() {}
void Joystick::OnRemove() {}
void Joystick::PickTalent1() {}
void Joystick::PickTalent2() {}
void Joystick::PickTalent3() {}
