#pragma once
// VolumeControl: a − and a + button either side of a per-cent text, for the music or the
// sound-effect volume of the desktop settings. Each press moves the volume one kVolumeStep within
// 0..100, sets the mixer's gains at once, stores the desktop settings and shows the new value. The
// on/off switches are separate and untouched: a volume only scales what its switch lets through.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

class VolumeControl : public engine::Component {
 public:
  enum class Channel { kMusic, kSound };

  VolumeControl() = default;
  VolumeControl(Channel channel, engine::Button* lower, engine::Button* raise, engine::Label* valueText);

  // --- authored ---
  Channel channel = Channel::kMusic;
  engine::Ref<engine::Button> lower;  // the − button
  engine::Ref<engine::Button> raise;  // the + button
  engine::Ref<engine::Label> valueText;

  // "70 %".
  static std::string VolumeText(int32_t volume);

  // Binds the buttons and shows the stored value.
  void OnCreate() override;
  // Moves the volume by `steps` × kVolumeStep. Without a SaveLoadManager nothing is changed.
  void Step(int steps);
  void OnLowerPressed() { Step(-1); }
  void OnRaisePressed() { Step(1); }
  // The stored volume of this control's channel (100 without a SaveLoadManager).
  int32_t Volume() const;
  void ShowValue();
};
