#pragma once
// DesktopSettings: what a desktop player sets beside the game's own settings record: windowed or
// fullscreen, the last windowed size, and the music and sound-effect volumes. It has its own key
// ("desktopSettings") so that the settings record keeps its stored form; the live instance belongs
// to SaveLoadManager, which reads and writes it as it does the other records.
//
// The volumes scale what the sound and music switches let through; a switch that is off stays
// silent whatever its volume. The controls the player rebound (ControlBindings) are kept by the
// rebindable control's id, one map per device, each control's path as an action set writes it.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "front_end/records/record_read_result.h"

class DesktopSettings {
 public:
  static constexpr int32_t kMinWindowSide = 64;  // points; as the window accepts
  static constexpr int32_t kMaxWindowSide = 16384;
  static constexpr int32_t kMaxVolume = 100;  // per cent
  static constexpr int32_t kVolumeStep = 10;  // one press of a volume control

  bool fullscreen = false;
  int32_t windowWidth = 1280;  // the last windowed size, in points
  int32_t windowHeight = 720;
  int32_t musicVolume = kMaxVolume;  // 0..100
  int32_t soundVolume = kMaxVolume;  // 0..100, the sound effects
  // Rebindings: control id ("Fireball") -> path ("<Keyboard>/f"); none at first.
  std::map<std::string, std::string> keyboardControls;
  std::map<std::string, std::string> gamepadControls;

  // The gain of a volume (0..100) as the mixer takes it: 0 to 1.
  static float Gain(int32_t volume);
  // `volume` moved by `steps` × kVolumeStep, kept within 0..100.
  static int32_t StepVolume(int32_t volume, int steps);

  // The stored text: compact JSON with the keys in declaration order; a map of rebindings is left
  // out while it is empty.
  std::string ToJson() const;
  // Reads a stored text. A missing key keeps its default; a value of the wrong type or out of range
  // (a size outside 64..16384, a volume outside 0..100) is refused, keeps its default and makes the
  // result kRepaired. In the maps of rebindings each entry stands alone: one that names no
  // rebindable control of that device (a later version's, say) or holds no fitting control is
  // refused and the others are taken. An unreadable text leaves `out` untouched.
  static RecordReadResult FromJson(std::string_view text, DesktopSettings& out);

  friend bool operator==(const DesktopSettings&, const DesktopSettings&) = default;
};
