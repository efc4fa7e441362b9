#pragma once
// Toggle: an on/off switch of the settings panel and the pause panel: a knob that slides to the
// left when on and to the right when off, over a red backdrop shown while off. The knob's button is
// bound to OnPressed. MusicToggle and SoundToggle derive from it; each reads its setting when it is
// created and, pressed, changes the live settings record (saved when its panel closes).

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}

class SettingsSaveData;

class Toggle : public engine::Component {
 public:
  // The knob's local x: −knobTravel when on, +knobTravel when off (the authored switch graphic).
  static constexpr float knobTravel = 60.0f;

  // --- authored ---
  engine::Ref<engine::GameObject> button;     // the sliding knob
  engine::Ref<engine::GameObject> redButton;  // the backdrop shown while off
  bool isActive = false;

  // Flips the switch through Activate or DeActivate.
  void OnPressed();
  // Shows the switch on: the knob to the left, the backdrop hidden.
  virtual void Activate();
  // Shows the switch off: the knob to the right, the backdrop shown.
  virtual void DeActivate();

 protected:
  // SaveLoadManager's live settings record, or nullptr before there is one.
  static SettingsSaveData* Settings();
};
