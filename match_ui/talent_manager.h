#pragma once
// TalentManager: sits on the talent panel's animated object and hands the "Picked" animations'
// two events, OnTalentPickedFast (partway) and OnTalentPickedOver (at the end), to the HUD
// controller.

#include "engine/core/component.h"

class TalentManager : public engine::Component {
 public:
  void OnTalentPickedFast();
  void OnTalentPickedOver();

  void OnCreate() override;
};
