#include "front_end/records/desktop_settings.h"

#include <algorithm>

#include "engine/input/control_path.h"
#include "front_end/records/control_bindings.h"
#include "front_end/records/record_json.h"

namespace {

// Takes `key` into `field` only when it lies in min..max (`field` starts in range, so only a stored
// value can leave it); otherwise notes it as refused. A value of the wrong type RecordFields notes.
void RangedInt(RecordFields& fields, const char* key, int32_t min, int32_t max, int32_t& field,
               std::vector<std::string>& refused) {
  int32_t value = field;
  fields.Int(key, value, false);
  if (value >= min && value <= max) {
    field = value;
  } else {
    refused.emplace_back(key);
  }
}

// Takes the entries of one map of rebindings that fit; notes each that does not as "key.id".
void Rebindings(const StoredJson& object, const char* key, engine::ControlDevice device,
                std::map<std::string, std::string>& field, std::vector<std::string>& refused) {
  const auto found = object.find(key);
  if (found == object.end()) return;
  if (!found->is_object()) {
    refused.emplace_back(key);
    return;
  }
  for (const auto& [id, path] : found->items()) {
    if (path.is_string() && ControlBindings::Fits(id, device, path.get<std::string>())) {
      field[id] = path.get<std::string>();
    } else {
      refused.push_back(std::string(key) + "." + id);
    }
  }
}

}  // namespace

float DesktopSettings::Gain(int32_t volume) {
  return static_cast<float>(std::clamp(volume, 0, kMaxVolume)) / static_cast<float>(kMaxVolume);
}

int32_t DesktopSettings::StepVolume(int32_t volume, int steps) {
  const int64_t moved = int64_t{volume} + int64_t{steps} * kVolumeStep;
  return static_cast<int32_t>(std::clamp<int64_t>(moved, 0, kMaxVolume));
}

std::string DesktopSettings::ToJson() const {
  StoredJsonWriter writer;
  writer.Bool("fullscreen", fullscreen)
      .Int("windowWidth", windowWidth)
      .Int("windowHeight", windowHeight)
      .Int("musicVolume", musicVolume)
      .Int("soundVolume", soundVolume);
  if (!keyboardControls.empty()) writer.TextMap("keyboardControls", keyboardControls);
  if (!gamepadControls.empty()) writer.TextMap("gamepadControls", gamepadControls);
  return writer.Finish();
}

RecordReadResult DesktopSettings::FromJson(std::string_view text, DesktopSettings& out) {
  StoredJson object;
  RecordReadResult result;
  if (!ParseStoredObject(text, object, result.problem)) {
    result.status = RecordReadStatus::kUnreadable;
    return result;
  }
  RecordFields fields(object);
  DesktopSettings read;
  std::vector<std::string> outOfRange;
  fields.Bool("fullscreen", read.fullscreen);
  RangedInt(fields, "windowWidth", kMinWindowSide, kMaxWindowSide, read.windowWidth, outOfRange);
  RangedInt(fields, "windowHeight", kMinWindowSide, kMaxWindowSide, read.windowHeight, outOfRange);
  RangedInt(fields, "musicVolume", 0, kMaxVolume, read.musicVolume, outOfRange);
  RangedInt(fields, "soundVolume", 0, kMaxVolume, read.soundVolume, outOfRange);
  Rebindings(object, "keyboardControls", engine::ControlDevice::kKeyboard, read.keyboardControls, outOfRange);
  Rebindings(object, "gamepadControls", engine::ControlDevice::kGamepad, read.gamepadControls, outOfRange);
  std::vector<std::string> refused = fields.Refused();
  refused.insert(refused.end(), outOfRange.begin(), outOfRange.end());
  out = read;
  return ResultFromRefusedKeys(refused);
}
